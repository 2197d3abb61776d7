#pragma once
// The per-frame step of one picture, the erase command and the immediate end of a picture. Main
// thread only.

#include "picture/picture.h"

#include <cstdint>

// Kinds of queued commands.
constexpr int32_t DelayedShow = 0;
constexpr int32_t DelayedTextShow = 1;
constexpr int32_t DelayedMove = 2;
constexpr int32_t DelayedErase = 3;
constexpr int32_t DelayedWindowShow = 4;
constexpr int32_t DelayedShowByCorners = 5;
constexpr int32_t DelayedMoveByCorners = 6;

// Erases the picture: queued when delay ≥ 1; else a fade-out over `duration` frames towards the
// erase colour (bit 24 keeps the colour), or the end at once for a duration of 0 or less. Ignored
// while a fade-out runs.
void ErasePicture(Picture& picture, int32_t duration, int32_t delay, int32_t colour);
// Ends the picture now: its file's image is asked to go, and it waits for removal.
void ErasePictureNow(Picture& picture);
// The same end for a picture that the running game does not show (one of a save read only to be
// checked): no image of the running game is asked to go.
void EndPictureWithoutRelease(Picture& picture);
// Once per frame, from UpdatePictures only: runs the queued commands whose delay has run down,
// the typing of text pictures, the effect timers, the movie and the transition.
void UpdatePicture(Picture& picture);

// The colour adjustment (-255..255) of a percentage: (percent - 100) × 2.55 truncated.
int32_t PictureColourOf(int32_t percent);
