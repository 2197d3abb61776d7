#pragma once
// The shown pictures, by number: one live list for the run (every save record holds a copy),
// sorted by number with the numbers unique. The lookup searches a column of the numbers kept
// beside the records, so that it reads a few 4-byte keys instead of records of nearly a kilobyte
// each (10,000 of them are beyond the caches), and only where the number can stand: inside a run
// of consecutive numbers that is one place. The sample index of 31 numbers is still kept (every
// operation that inserts or removes pictures rebuilds it) for those who read it. Main thread only.
//
// The number chooses the draw layer: -2 below the tiles (-100,000 and below), -1 below the
// characters (-99,999 to -1), 0 above the map screen (0 to 99,999), 1 above the message and choice
// windows (100,000 and up).

#include "picture/picture.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PictureList {
    std::vector<Picture> pictures;
    // The number of each picture, position for position. Lookups use it only while it is as long
    // as the list; whoever changes the list otherwise than through the operations here rebuilds
    // the index.
    std::vector<int32_t> numbers;
    // The list size when the sample index was last rebuilt.
    int32_t sampleCount = 0;
    // The numbers at positions sampleCount × (i + 1) ÷ 32, i = 0..30; the last is unused.
    std::array<int32_t, 32> sampleNumbers{};
    // While UpdatePictures compacts the list in one pass, the positions [holeBegin, holeEnd) hold
    // pictures already moved down or already removed; lookups step over them. Empty otherwise.
    size_t holeBegin = 0;
    size_t holeEnd = 0;
};

constexpr int32_t PictureLayerBelowTiles = -2;
constexpr int32_t PictureLayerBelowCharacters = -1;
constexpr int32_t PictureLayerScreen = 0;
constexpr int32_t PictureLayerTop = 1;

// The most pictures the list holds. Range operations that would pass it report and stop there, so
// a range read from variables cannot exhaust memory.
constexpr size_t MaxPictureCount = 100000;
// The warning of a show over 10,000 numbers or more: the catalog text, "first - last", location.
void ReportPictureRangeWarning(int32_t first, int32_t last);

// The layer code of a picture number.
int32_t PictureLayerOf(int32_t number);

// The index of the first picture numbered at least `number` in the live list: the insertion point
// when the number is absent, the list size when every number is smaller.
int32_t FindPictureIndex(int32_t number);
int32_t FindPictureIndex(const PictureList& list, int32_t number);
// Takes the numbers and the samples afresh from the records.
void RebuildPictureIndex();
void RebuildPictureIndex(PictureList& list);
// The samples alone, from the numbers, for an operation that kept the numbers in step with the
// records itself; a full rebuild when they are not.
void RebuildPictureSamples(PictureList& list);

// Once per frame: updates every picture, removes the ended ones (in one pass: a picture updated
// while a run of ended ones stands before it still finds that run, as if runs left one by one),
// rebuilds the index and releases the images that no picture shows any more.
void UpdatePictures();
// Draws the pictures of one layer code in number order, then switches mask use off.
void DrawPictureLayer(int32_t layer);
// Destroys every picture and empties the list; with clearImages the picture image cache is
// emptied too, its images deleted.
void ClearPictureList(bool clearImages);
// The compiled text of a text picture or the file name of another; "<<NotFound>>" when no picture
// has the number.
std::string GetPictureName(int32_t number);
