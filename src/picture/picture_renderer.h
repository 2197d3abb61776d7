#pragma once
// The renderer that picture images are made in: the one given to UsePictureRenderer, else the main
// screen's; null while neither exists (then no image loads).

namespace platform {
class Renderer;
}

platform::Renderer* PictureRenderer();
// Tests draw with a renderer of their own; null goes back to the main screen's.
void UsePictureRenderer(platform::Renderer* renderer);
