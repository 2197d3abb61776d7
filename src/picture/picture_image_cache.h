#pragma once
// The images that pictures show, shared between every picture that shows one file with the same
// divisions: one table for the run, kept as parallel columns (entry i of each column belongs
// together). An entry leaves when the last picture that showed its file ended, when its file is
// refreshed, or with all others when the picture list is cleared with its images. The cache owns
// the image and cell handles in it. Main thread only.

#include "picture/picture.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PictureImageCache {
    // The file name exactly as the show gave it (or a capture keyword).
    std::vector<std::string> names;
    std::vector<int32_t> images;
    std::vector<int32_t> divisionsX;
    std::vector<int32_t> divisionsY;
    // The divided images, row by row.
    std::vector<std::vector<int32_t>> cells;
    std::vector<int32_t> cellWidths;
    std::vector<int32_t> cellHeights;
    std::vector<int32_t> imageWidths;
    std::vector<int32_t> imageHeights;
    // Bit 0: a movie; bit 1: the movie loops.
    std::vector<int32_t> movieFlags;
};

// Files whose images may go: requested (value 1) and the number of the picture that asked.
struct PictureReleaseRequests {
    std::map<std::string, int32_t> requested;
    std::map<std::string, int32_t> requester;
};

// Loads (or finds) the image of the file cut into divisionsX × divisionsY cells and puts it into
// the picture: image, cells, sizes, divisions and movie flags. False, after a report unless the
// name is empty or "<<ERROR>>", when the file is missing or no image; the picture then keeps its
// image and no entry is made. Too many divisions are reported and the image is taken undivided.
bool LoadPictureImage(Picture& picture, int32_t divisionsX, int32_t divisionsY,
                      const std::string& name);
// The same for a private copy that the picture owns: no cache, no capture keywords, no movie start.
bool LoadPictureImageUncached(Picture& picture, int32_t divisionsX, int32_t divisionsY,
                              const std::string& name);
// Asks for the file's image to go at the end of the frame unless another picture shows it.
void RequestPictureImageRelease(const std::string& name, int32_t requester);
void WithdrawPictureImageRelease(const std::string& name);
// Drops every entry of the name (any letter case) and loads the image again for every picture
// that shows it.
void ReleasePictureImage(const std::string& name);
// Once per frame: deletes the images whose release was asked and that no other picture shows.
void ReleaseUnusedPictureImages();
// Deletes every image and cell of the cache and empties it.
void ClearPictureImageCache();
// After a device loss (mode 0: the files again into the existing handles) or a window-mode change
// (mode 1: new handles, pictures loaded anew); the captures get new images from their CPU copies,
// pictures with filters get their filtered copies made again, and the screen mask is rebuilt from
// its record.
void ReloadPictureImages(int32_t mode);
// The kit volume (0..10000) for a picture movie volume under the music volume setting, percent.
int32_t PictureMovieKitVolume(int32_t volume, int32_t musicVolume);
