#include "picture/picture_list.h"

#include "shell/context.h"

void UpdatePictures() {}

void DrawPictureLayer(int32_t /*layer*/) {}

void DrawPicture(const Picture& /*picture*/) {}

void ClearPictureList(bool /*freeImages*/) {
    ctx().pictureList.pictures.clear();
}

void ReleasePictureImage(const std::string& /*imageName*/) {}
