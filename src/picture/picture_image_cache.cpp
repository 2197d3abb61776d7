/*
 * Keeps the images that pictures show in a cache of parallel columns, one entry per name and pair
 * of requested divisions, and keeps pictures in step when entries are dropped or images must be
 * rebuilt. LoadPictureImage reads a file or takes a screen capture, starts it as a movie when it
 * is one, cuts it into cells and copies the entry's handles and sizes into the Picture, so
 * pictures with the same name share handles. Release requests are gathered per name and carried
 * out by ReleaseUnusedPictureImages, while ReleasePictureImage drops entries at once and reloads
 * the pictures that showed them.
 */
#include "picture/picture_image_cache.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/helpers.h"
#include "game/game_file_bytes.h"
#include "game/running_game.h"
#include "picture/picture_effects.h"
#include "picture/picture_movie.h"
#include "picture/picture_renderer.h"
#include "picture/picture_state.h"
#include "picture/screen_mask.h"
#include "platform/gl/renderer.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <cctype>

namespace {

PictureImageCache& Cache() {
    return pictureState().pictureImageCache;
}

// Each byte passes through unsigned char because std::toupper needs a non-negative value; names
// then compare case-insensitively byte by byte.
std::string UpperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Names beginning with "<<" stand below the game folder itself, others below the data folder.
std::string PathOf(const std::string& name) {
    const ShellGlobals& shell = shellState().shell;
    const bool besideGame = name.size() >= 2 && name.compare(0, 2, "<<") == 0;
    // The "<<" stays in the name, so the path is the game folder followed by "<<" and the rest.
    return (besideGame ? shell.ExecutableFolder : shell.DataRoot) + name;
}

void ReportLoadError(const std::u16string& detailFormat, const std::string& path) {
    ReportError(true, GetCatalogText(u"【ピクチャ表示】ファイル読み込みエラー"),
                FormatText(GetCatalogText(detailFormat), path.c_str()), FormatEventLocation());
}

// An image of the file, or a movie when the bytes are no image; -1 when they are neither.
int32_t CreateImageOrMovie(platform::Renderer& renderer, const std::vector<uint8_t>& bytes) {
    const int32_t image = renderer.CreateImageFromFileImage(bytes);
    return image != -1 ? image : renderer.CreateMovieImageFromFileImage(bytes);
}

// Reads and decodes the file; -1 with a report when it is missing or no image.
int32_t LoadImageAt(platform::Renderer& renderer, const std::string& name,
                    const std::string& path) {
    std::optional<std::vector<uint8_t>> bytes = ReadGameFileBytes(path);
    if (!bytes) {
        // An empty name or "<<ERROR>>" fails quietly; any other missing file is reported.
        if (!name.empty() && name != "<<ERROR>>") {
            ReportLoadError(u"%s が見つかりません", path);
        }
        return -1;
    }
    const int32_t image = CreateImageOrMovie(renderer, *bytes);
    if (image == -1) {
        ReportLoadError(u"%s を読み込みましたが画像データにできませんでした。"
                        u"メモリ不足の疑いがあります。",
                        path);
    }
    return image;
}

// Divisions that the image cannot hold are reported, and the image is taken whole.
bool DivisionsFit(int32_t divisionsX, int32_t divisionsY, int32_t width, int32_t height) {
    // Example: 4 × 2 divisions of a 3 × 10 image do not fit, and the caller then cuts it 1 × 1.
    if (divisionsX <= width && divisionsY <= height) {
        return true;
    }
    ReportError(true,
                FormatText(GetCatalogText(u"分割数が画像サイズより大きすぎます！ 横%d分割 縦%d分割 "
                                          u" サイズX=%d Y=%d"),
                           divisionsX, divisionsY, width, height),
                FormatEventLocation(), "");
    return false;
}

// Cells are row-major, index y × divisionsX + x: in 3 × 2 divisions, cell 4 is x 1, y 1. Remainder
// pixels on the right and bottom belong to no cell.
std::vector<int32_t> CutCells(platform::Renderer& renderer, int32_t image, int32_t divisionsX,
                              int32_t divisionsY, int32_t cellWidth, int32_t cellHeight) {
    std::vector<int32_t> cells;
    for (int32_t y = 0; y < divisionsY; ++y) {
        for (int32_t x = 0; x < divisionsX; ++x) {
            cells.push_back(renderer.CreateSubImage(x * cellWidth, y * cellHeight, cellWidth,
                                                    cellHeight, image));
        }
    }
    return cells;
}

void DeleteHandles(const std::vector<int32_t>& cells, int32_t image) {
    platform::Renderer* renderer = PictureRenderer();
    // Without a renderer nothing is deleted.
    if (renderer == nullptr) {
        return;
    }
    for (int32_t cell : cells) {
        renderer->DeleteHandle(cell);
    }
    renderer->DeleteHandle(image);
}

// The captures belong to the game's record, which keeps them until it is replaced: an entry made
// from one deletes only its own cells.
bool IsHeldCapture(int32_t image) {
    const ScreenEffectSettings& screen = runningGame().activeGameState.screen;
    return image > 0 && (image == screen.MapCapture || image == screen.FullCapture);
}

void DeleteEntryHandles(size_t i) {
    const PictureImageCache& cache = Cache();
    // A held capture passes -1 as its image, so only the cells cut from it are deleted.
    DeleteHandles(cache.cells[i], IsHeldCapture(cache.images[i]) ? -1 : cache.images[i]);
}

void RemoveEntry(size_t i) {
    PictureImageCache& cache = Cache();
    // The handles are deleted while index i still names the entry; then that index is erased from
    // all ten columns so they stay aligned.
    DeleteEntryHandles(i);
    const auto at = [i](auto& column) {
        column.erase(column.begin() + static_cast<std::ptrdiff_t>(i));
    };
    at(cache.names);
    at(cache.images);
    at(cache.divisionsX);
    at(cache.divisionsY);
    at(cache.cells);
    at(cache.cellWidths);
    at(cache.cellHeights);
    at(cache.imageWidths);
    at(cache.imageHeights);
    at(cache.movieFlags);
}

int32_t FindEntry(const std::string& name, int32_t divisionsX, int32_t divisionsY) {
    const PictureImageCache& cache = Cache();
    for (size_t i = 0; i < cache.names.size(); ++i) {
        // The match is exact and case-sensitive, on the requested divisions rather than those
        // actually cut, so a request reported as too large finds its entry again.
        if (cache.names[i] == name && cache.divisionsX[i] == divisionsX &&
            cache.divisionsY[i] == divisionsY) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The capture image a keyword names; 0 for any other name.
int32_t CaptureImageOf(const std::string& name) {
    const ActiveGameState& state = runningGame().activeGameState;
    if (name == "<SCREENSHOT>") {
        return state.screen.FullCapture;
    }
    if (name == "<MAP_SCREENSHOT>") {
        return state.screen.MapCapture;
    }
    return 0;
}

// Starts a fresh movie at 0; the loop flag comes from the name. -1 when the image is no movie.
int32_t StartMovie(Picture& picture, int32_t image, const std::string& path) {
    // Set first, so a non-movie image leaves -1, which the caller's test against 1 reads as not
    // looping.
    picture.movieLoops = -1;
    if (PlayPictureMovie(image) == -1) {
        return -1;
    }
    SeekPictureMovie(image, 0);
    PlayPictureMovie(image);
    SetPictureMovieVolume(
        image, PictureMovieKitVolume(100, runningGame().activeGameState.Sound.bgmMasterVolume));
    // Looping depends on the path alone: "_loop." and "_LOOP." loop, a mixed case such as "_Loop."
    // does not.
    const bool loops = path.size() >= 6 && (path.find("_loop.") != std::string::npos ||
                                            path.find("_LOOP.") != std::string::npos);
    picture.movieLoops = loops ? 1 : 0;
    picture.moviePosition = 0;
    picture.moviePlaying = 1;
    picture.movieVolume = 100;
    picture.movieSpeed = 100;
    return picture.movieLoops;
}

void TakeEntry(Picture& picture, size_t i) {
    const PictureImageCache& cache = Cache();
    picture.image = cache.images[i];
    picture.cells = cache.cells[i];
    // The previous size is kept in fromWidth and fromHeight before the cell size replaces it.
    picture.fromWidth = picture.width;
    picture.fromHeight = picture.height;
    picture.imageWidth = cache.imageWidths[i];
    picture.imageHeight = cache.imageHeights[i];
    picture.width = cache.cellWidths[i];
    picture.height = cache.cellHeights[i];
    // Bit 0 marks a movie file name and bit 1 looping: flags 3 give isMovie 1 and movieLoops 1.
    picture.isMovie = cache.movieFlags[i] & 1;
    picture.movieLoops = (cache.movieFlags[i] >> 1) & 1;
    picture.shapeKind = -1;
    picture.shapeFilled = 1;
}

// Loads the picture's file again after its entry was dropped; a window keeps its size.
void LoadAgain(Picture& picture) {
    if (picture.isWindow) {
        // A 3 × 3 load overwrites the divisions, which hold a window's size, so they are saved and
        // put back.
        const int32_t width = picture.divisionsX;
        const int32_t height = picture.divisionsY;
        LoadPictureImage(picture, 3, 3, picture.fileName);
        picture.divisionsX = width;
        picture.divisionsY = height;
    } else {
        LoadPictureImage(picture, picture.divisionsX, picture.divisionsY, picture.fileName);
    }
}

void ReapplyFilters(Picture& picture) {
    picture.filterImage = -1;
    // Iterates a copy, so changes that ApplyPictureFilter makes to picture.filters cannot disturb
    // the loop.
    const std::vector<std::vector<int32_t>> filters = picture.filters;
    for (const std::vector<int32_t>& filter : filters) {
        ApplyPictureFilter(picture, filter);
    }
}

// The picture's own filtered copy goes, and a new one is made from its file with every filter
// again.
void RemakeFilteredImage(Picture& picture) {
    // Deletes the picture's own cells with its filtered copy; the cache's shared image is not
    // touched.
    DeleteHandles(picture.cells, picture.filterImage);
    LoadAgain(picture);
    ReapplyFilters(picture);
}

} // namespace

int32_t PictureMovieKitVolume(int32_t volume, int32_t musicVolume) {
    // Example: volume 100 with music 50 gives heard 50, quiet 50, cube 125000 and 10000 − 1250 =
    // 8750; music 100 gives 10000 and music 0 gives 0.
    const int64_t heard = static_cast<int64_t>(volume) * musicVolume / 100;
    // Events and saves may give any volume: the cube wraps instead of overflowing.
    const auto quiet = static_cast<uint64_t>(100 - heard);
    const auto cube = static_cast<int64_t>(quiet * quiet * quiet);
    return static_cast<int32_t>(10000 - cube / 100);
}

bool LoadPictureImage(Picture& picture, int32_t divisionsX, int32_t divisionsY,
                      const std::string& name) {
    PictureImageCache& cache = Cache();
    const int32_t found = FindEntry(name, divisionsX, divisionsY);
    // A hit shares the entry's handles and does not start the movie again.
    if (found != -1) {
        TakeEntry(picture, static_cast<size_t>(found));
        picture.divisionsX = divisionsX;
        picture.divisionsY = divisionsY;
        return true;
    }
    platform::Renderer* renderer = PictureRenderer();
    if (renderer == nullptr) {
        return false;
    }
    const std::string path = PathOf(name);
    int32_t image = 0;
    if (!name.empty() && name[0] == '<') {
        // Keywords other than the captures name no file; such a name gives no image.
        image = CaptureImageOf(name);
        if (image <= 0) {
            return false;
        }
    } else {
        image = LoadImageAt(*renderer, name, path);
        if (image == -1) {
            return false;
        }
    }
    // The movie flag follows the file name, while StartMovie tries playback on every image and
    // returns 1 only for a looping movie.
    const bool movieName = IsMovieFileName(path);
    const int32_t loops = StartMovie(picture, image, path);
    int32_t width = 0;
    int32_t height = 0;
    renderer->GetImageSize(image, width, height);
    int32_t cutX = divisionsX;
    int32_t cutY = divisionsY;
    // Divisions that do not fit cut the image 1 × 1, but the entry is still stored under the
    // requested divisions.
    if (!DivisionsFit(divisionsX, divisionsY, width, height)) {
        cutX = 1;
        cutY = 1;
    }
    // Example: a 640 × 480 image in 4 × 3 divisions gives twelve cells of 160 × 160.
    const int32_t cellWidth = width / std::max(1, cutX);
    const int32_t cellHeight = height / std::max(1, cutY);
    cache.names.push_back(name);
    cache.images.push_back(image);
    cache.divisionsX.push_back(divisionsX);
    cache.divisionsY.push_back(divisionsY);
    cache.cells.push_back(CutCells(*renderer, image, cutX, cutY, cellWidth, cellHeight));
    cache.cellWidths.push_back(cellWidth);
    cache.cellHeights.push_back(cellHeight);
    cache.imageWidths.push_back(width);
    cache.imageHeights.push_back(height);
    cache.movieFlags.push_back((movieName ? 1 : 0) + (loops == 1 ? 2 : 0));
    TakeEntry(picture, cache.names.size() - 1);
    // The picture takes the divisions actually cut, which differ from the requested ones when
    // those did not fit.
    picture.divisionsX = cutX;
    picture.divisionsY = cutY;
    return true;
}

bool LoadPictureImageUncached(Picture& picture, int32_t divisionsX, int32_t divisionsY,
                              const std::string& name) {
    platform::Renderer* renderer = PictureRenderer();
    if (renderer == nullptr) {
        return false;
    }
    const std::string path = PathOf(name);
    const int32_t image = LoadImageAt(*renderer, name, path);
    if (image == -1) {
        return false;
    }
    int32_t width = 0;
    int32_t height = 0;
    renderer->GetImageSize(image, width, height);
    if (!DivisionsFit(divisionsX, divisionsY, width, height)) {
        divisionsX = 1;
        divisionsY = 1;
    }
    const int32_t cellWidth = width / std::max(1, divisionsX);
    const int32_t cellHeight = height / std::max(1, divisionsY);
    // The image belongs to this picture alone: no entry is added, no movie is started and
    // movieLoops is left unchanged.
    picture.image = image;
    picture.cells = CutCells(*renderer, image, divisionsX, divisionsY, cellWidth, cellHeight);
    picture.fromWidth = picture.width;
    picture.fromHeight = picture.height;
    picture.imageWidth = width;
    picture.imageHeight = height;
    picture.width = cellWidth;
    picture.height = cellHeight;
    picture.isMovie = IsMovieFileName(path) ? 1 : 0;
    picture.shapeKind = -1;
    picture.shapeFilled = 1;
    picture.divisionsX = divisionsX;
    picture.divisionsY = divisionsY;
    return true;
}

void RequestPictureImageRelease(const std::string& name, int32_t requester) {
    PictureReleaseRequests& requests = pictureState().pictureReleaseRequests;
    // A later request for the same name replaces its requester.
    requests.requested[name] = 1;
    requests.requester[name] = requester;
}

void WithdrawPictureImageRelease(const std::string& name) {
    // Only the request goes; the requester stays until ReleaseUnusedPictureImages clears both
    // maps.
    pictureState().pictureReleaseRequests.requested.erase(name);
}

void ReleasePictureImage(const std::string& name) {
    const std::string upper = UpperCase(name);
    PictureImageCache& cache = Cache();
    // Runs backwards so that erasing an entry never shifts one not yet visited.
    for (size_t i = cache.names.size(); i-- > 0;) {
        if (UpperCase(cache.names[i]) == upper) {
            RemoveEntry(i);
        }
    }
    // Each picture showing the name loads it again: the first makes a fresh entry and the rest
    // share it, while filtered pictures rebuild their copies.
    for (Picture& picture : pictureState().pictureList.pictures) {
        if (UpperCase(picture.fileName) != upper) {
            continue;
        }
        if (picture.filterImage != -1) {
            RemakeFilteredImage(picture);
        } else {
            LoadAgain(picture);
        }
    }
}

void ReleaseUnusedPictureImages() {
    PictureReleaseRequests& requests = pictureState().pictureReleaseRequests;
    const std::vector<Picture>& pictures = pictureState().pictureList.pictures;
    for (const auto& request : requests.requested) {
        const std::string& name = request.first;
        const auto requester = requests.requester.find(name);
        const int32_t owner = requester != requests.requester.end() ? requester->second : -1;
        // A name is kept while any picture shows it, except its requester once erased; this test
        // is case-sensitive, unlike ReleasePictureImage.
        const bool inUse =
            std::any_of(pictures.begin(), pictures.end(), [&](const Picture& picture) {
                const bool asker = picture.number == owner && picture.erased;
                return !asker && picture.fileName == name;
            });
        if (inUse) {
            continue;
        }
        PictureImageCache& cache = Cache();
        for (size_t i = cache.names.size(); i-- > 0;) {
            if (cache.names[i] == name) {
                RemoveEntry(i);
            }
        }
    }
    // Every request is settled in this one pass, whether its entries went or stayed.
    requests.requested.clear();
    requests.requester.clear();
}

void ClearPictureImageCache() {
    PictureImageCache& cache = Cache();
    // Held captures keep their images here as well; the reset then empties every column.
    for (size_t i = 0; i < cache.names.size(); ++i) {
        DeleteEntryHandles(i);
    }
    cache = PictureImageCache();
}

void ReloadPictureImages(int32_t mode) {
    platform::Renderer* renderer = PictureRenderer();
    if (renderer == nullptr) {
        return;
    }
    PictureImageCache& cache = Cache();
    for (size_t i = 0; i < cache.names.size(); ++i) {
        const std::string path = shellState().shell.DataRoot + cache.names[i];
        std::optional<std::vector<uint8_t>> bytes = ReadGameFileBytes(path);
        // Mode 0 refills each image under its existing handle, so cells and pictures keep their
        // numbers; an unreadable file is skipped.
        if (mode == 0) {
            if (bytes) {
                renderer->RecreateImageFromFileImage(*bytes, cache.images[i]);
            }
            continue;
        }
        DeleteHandles(cache.cells[i], cache.images[i]);
        // Other modes delete the entry's handles and make new ones; an unreadable file leaves the
        // image at -1.
        cache.images[i] = bytes ? CreateImageOrMovie(*renderer, *bytes) : -1;
        int32_t width = 0;
        int32_t height = 0;
        renderer->GetImageSize(cache.images[i], width, height);
        const int32_t cellWidth = width / std::max(1, cache.divisionsX[i]);
        const int32_t cellHeight = height / std::max(1, cache.divisionsY[i]);
        cache.cells[i] = CutCells(*renderer, cache.images[i], cache.divisionsX[i],
                                  cache.divisionsY[i], cellWidth, cellHeight);
    }
    ActiveGameState& state = runningGame().activeGameState;
    // The captures are made again from their CPU copies, where -1 means there is none.
    if (state.screen.MapCaptureImage != -1) {
        state.screen.MapCapture = renderer->CreateImageFromCpuImage(state.screen.MapCaptureImage);
    }
    if (state.screen.FullCaptureImage != -1) {
        state.screen.FullCapture = renderer->CreateImageFromCpuImage(state.screen.FullCaptureImage);
    }
    for (Picture& picture : pictureState().pictureList.pictures) {
        // A picture with a movie position asks for its playback to be restored later.
        if (picture.moviePosition >= 0) {
            picture.movieRestorePending = 1;
        }
        if (mode != 1) {
            // The filtered copy was drawn on the GPU and came back empty with the device.
            if (picture.filterImage != -1) {
                RemakeFilteredImage(picture);
            }
            continue;
        }
        // Mode 1 reloads each picture whose name is a file; keyword names are not loaded again.
        if (!picture.fileName.empty() && picture.fileName[0] != '<') {
            LoadAgain(picture);
        }
        if (picture.captureKind >= 1) {
            // Capture pictures take the new capture handle and cut it with their own divisions,
            // using their current width and height as the cell size.
            picture.image =
                picture.captureKind == 1 ? state.screen.MapCapture : state.screen.FullCapture;
            picture.cells = CutCells(*renderer, picture.image, picture.divisionsX,
                                     picture.divisionsY, picture.width, picture.height);
        }
        if (!picture.filters.empty()) {
            ReapplyFilters(picture);
        }
    }
    // The screen mask is rebuilt last, once every image is new.
    RebuildScreenMask(pictureState().screenMask, *renderer);
}
