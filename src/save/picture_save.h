#pragma once
// The pictures' element of a save: a 16-bit count (written by the save writer) and one record per
// picture in list order, its fields in a fixed order with version branches on the file's format
// version. Positions, zooms and corners are stored as int32 truncated toward zero. Not stored: the
// images, the from values of the plain transition, the queued commands, the flashes and the shake,
// the private filter image and the text renderer apart from its text. Main thread only.

#include "save/save_read_target.h"

struct Picture;
struct PictureList;
struct SaveStream;

// Writes one record in the layout of the current version, or only counts its bytes in the
// measuring pass.
bool WritePictureToSave(SaveStream& stream, const Picture& picture);

// Reads one record over the picture; fields the file's version lacks keep their values. Into the
// live game the picture gets its image again (or its measured text), its filters are applied
// again and a movie is asked to resume at the next update. A picture without a file that is no
// text, and a screen capture, end at once: their file's image is asked to go, except for a record
// only checked. False with `underrun` set at the first field that does not fit; the fields read
// before it keep their new values.
bool ReadPictureFromSave(SaveStream& stream, Picture& picture, SaveReadTarget target);

// Reads the count and the records into the list, then drops the pictures that were saved as
// erased. False with `underrun` set when the count does not fit or a record is cut short, and
// false with the list unchanged when the count is negative.
bool ReadPictureListFromSave(SaveStream& stream, PictureList& pictures, SaveReadTarget target);
