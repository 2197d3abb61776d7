#include "picture/picture_list.h"

#include "picture/picture_state.h"

void UpdatePictures() {}

void DrawPictureLayer(int32_t /*layer*/) {}

void DrawPicture(const Picture& /*picture*/) {}

void ClearPictureList(bool /*freeImages*/) {
    pictureState().pictureList.pictures.clear();
}

void ReleasePictureImage(const std::string& /*imageName*/) {}
