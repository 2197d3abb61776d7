#pragma once
// The renderer that picture images are made in: the main screen's, null while no window is open
// (then no image loads).

namespace platform {
class Renderer;
}

platform::Renderer* PictureRenderer();
