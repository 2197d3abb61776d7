#pragma once
// The game screen: an off-screen image of the game's size into which every draw goes. Presenting
// scales it into the window, keeping its aspect, with black bars where the window is wider or
// taller. It has no alpha channel of its own: its pixels read back with alpha 255.

#include "platform/gl/blend_mode.h"
#include "platform/gl/color.h"
#include "platform/gl/renderer.h"
#include "platform/image/rgba_image.h"
#include "platform/window/window.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The device-restore callback: after the window's OpenGL context was lost and the game screen has
// made its objects again (see Renderer::RecreateGpuObjects), and before the next frame draws, it
// loads the images' pixels again. One callback for the process; an empty one removes it.
void SetDeviceRestoreCallback(std::function<void()> callback);

// The GPU objects behind a GameScreen.
struct GameScreenGpu;

enum class ScalingFilter {
    Nearest, // each screen pixel becomes a block of window pixels
    Smooth,  // bilinear
};

class GameScreen {
public:
    // Uses the window's context, which must be current (it is after Window::Open), and must be
    // destroyed before the window. One game screen per window: it caches the context's state. Null
    // when the GPU cannot provide it; error then says why, and the log receives the same line.
    static std::unique_ptr<GameScreen> Create(Window& window, int width, int height,
                                              std::string& error);
    ~GameScreen();
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    // What every draw goes through; it draws into this screen (its BackScreen).
    Renderer& Drawing() { return *renderer_; }

    // The renderer's operations of the same names.
    void SetBlendMode(BlendMode mode, int parameter) { renderer_->SetBlendMode(mode, parameter); }
    void SetDrawBrightness(int red, int green, int blue) {
        renderer_->SetDrawBrightness(red, green, blue);
    }
    void DrawShapeBox(int x1, int y1, int x2, int y2, Color colour, bool filled) {
        renderer_->DrawShapeBox(x1, y1, x2, y2, colour, filled);
    }

    // Fills the whole screen with the colour, regardless of blend mode, brightness and draw target.
    void ClearDrawTarget(Color colour = {});

    // The whole screen, for tests and screen captures.
    RgbaImage ReadPixels();

    // The filter that presenting scales with. Starts as Nearest.
    void SetScalingFilter(ScalingFilter filter);
    // Scales the screen into the window's back buffer without showing it.
    void ScaleIntoWindow();
    // ScaleIntoWindow, then shows the window's back buffer.
    void PresentScreen();

private:
    GameScreen(Window& window, int width, int height, std::unique_ptr<Renderer> renderer,
               std::unique_ptr<GameScreenGpu> gpu);
    // The window's restore handler: the renderer's objects and the screen's own again, then the
    // device-restore callback. False, logged, when GL cannot give them.
    bool RestoreAfterContextLoss();

    Window& window_;
    int width_;
    int height_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<GameScreenGpu> gpu_;
    ScalingFilter scalingFilter_ = ScalingFilter::Nearest;
};

} // namespace platform
