#pragma once
// The shown pictures, by number. Showing pictures is not built yet: the list stays empty and the
// picture operations find nothing to update or draw.

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int32_t number = 0;
};

struct PictureList {
    // Ascending picture number.
    std::vector<Picture> pictures;
};

// Once per frame: runs the pictures' timed commands and removes erased pictures.
void UpdatePictures();
// Layer -1: numbers -99,999 to -1; layer 0: numbers 0 to 99,999; layer 1: 100,000 and up.
void DrawPictureLayer(int32_t layer);
void DrawPicture(const Picture& picture);
// Destroys every picture; with freeImages the picture images go too.
void ClearPictureList(bool freeImages);
// Drops one image from the picture-image cache so that pictures showing it reload it.
void ReleasePictureImage(const std::string& imageName);
