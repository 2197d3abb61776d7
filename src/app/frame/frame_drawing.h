#pragma once
// Drawing of one frame, in its fixed layer order: the map (panorama, pictures below the tiles,
// the lower tile layer, the characters interleaved with the upper layers row by row, fog), the
// brightening tone, the screen filter, pictures 0 to 99,999, the message and choice windows,
// pictures from 100,000, the flash, the screen transition, and last the filtered frame. Draws go to
// the main screen's renderer; without one, only the services are called.

class MapScene;

// The whole frame; sets FlipPending and resets the draw accumulator.
void DrawFrame(MapScene& scene);

// The map part of the frame.
void DrawMapScene(MapScene& scene);
