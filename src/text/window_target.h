#pragma once
// The renderer of the main screen that the windows draw on; null while no window is open, and
// then the windows only walk their texts.

namespace platform {
class Renderer;
}

platform::Renderer* WindowTarget();
