#include "platform/window/screen.h"

#include "platform/gl/draw_counts.h"
#include "platform/gl/gl_state.h"
#include "platform/window/letterbox.h"
#include "platform/os/log.h"
#include "platform/gl/present_program.h"
#include "platform/gl/quad_buffer.h"

#include <epoxy/gl.h>
#include <functional>
#include <optional>
#include <utility>

namespace platform {

struct GameScreenGpu {
    std::optional<PresentProgram> present;
    std::optional<QuadBuffer> quad;
};

namespace {

void SetTextureFilter(ScalingFilter filter) {
    const GLint glFilter = filter == ScalingFilter::Smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter);
}

// The whole viewport in GL's units; the texture's first row holds the screen's top row.
constexpr QuadVertices WholeScreenTexture = {
    {{-1, 1, 0, 0}, {-1, -1, 0, 1}, {1, 1, 1, 0}, {1, -1, 1, 1}}};

std::function<void()>& DeviceRestoreCallback() {
    static std::function<void()> callback;
    return callback;
}

} // namespace

std::unique_ptr<GameScreen> GameScreen::Create(Window& window, int width, int height,
                                               std::string& error) {
    auto renderer = Renderer::Create(width, height, error);
    if (!renderer) {
        return nullptr;
    }
    auto gpu = std::make_unique<GameScreenGpu>();
    gpu->present = PresentProgram::Build(error);
    if (!gpu->present) {
        LogWrite("Game screen: " + error + "\n");
        return nullptr;
    }
    gpu->quad.emplace(renderer->StateCache());
    return std::unique_ptr<GameScreen>(
        new GameScreen(window, width, height, std::move(renderer), std::move(gpu)));
}

GameScreen::GameScreen(Window& window, int width, int height, std::unique_ptr<Renderer> renderer,
                       std::unique_ptr<GameScreenGpu> gpu)
    : window_(window), width_(width), height_(height), renderer_(std::move(renderer)),
      gpu_(std::move(gpu)) {
    window_.SetContextRestoreHandler(this, [this] { return RestoreAfterContextLoss(); });
}

GameScreen::~GameScreen() {
    // A screen made for the window before this one went keeps its handler.
    window_.RemoveContextRestoreHandler(this);
}

void SetDeviceRestoreCallback(std::function<void()> callback) {
    DeviceRestoreCallback() = std::move(callback);
}

bool GameScreen::RestoreAfterContextLoss() {
    // The screen's own objects go first: no old name may outlive the first new object.
    gpu_->quad.reset();
    gpu_->present.reset();
    std::string error;
    if (!renderer_->RecreateGpuObjects(error)) {
        LogWrite("Game screen: " + error + "\n");
        return false;
    }
    gpu_->present = PresentProgram::Build(error);
    if (!gpu_->present) {
        LogWrite("Game screen: " + error + "\n");
        return false;
    }
    gpu_->quad.emplace(renderer_->StateCache());
    SetScalingFilter(scalingFilter_);
    if (const std::function<void()>& callback = DeviceRestoreCallback()) {
        callback();
    }
    return true;
}

void GameScreen::ClearDrawTarget(Color colour) {
    const int target = renderer_->GetDrawTarget();
    renderer_->SetDrawTarget(BackScreen);
    renderer_->ClearDrawTarget(colour);
    renderer_->SetDrawTarget(target);
}

RgbaImage GameScreen::ReadPixels() {
    const int target = renderer_->GetDrawTarget();
    renderer_->SetDrawTarget(BackScreen);
    RgbaImage pixels = renderer_->ReadDrawTarget();
    renderer_->SetDrawTarget(target);
    return pixels;
}

void GameScreen::SetScalingFilter(ScalingFilter filter) {
    scalingFilter_ = filter;
    renderer_->StateCache().BindTexture2D(renderer_->BackScreenTexture());
    SetTextureFilter(filter);
}

void GameScreen::ScaleIntoWindow() {
    renderer_->SendFrame();
    GlStateCache& state = renderer_->StateCache();
    const PixelSize window = window_.DrawableSize();
    state.BindFramebuffer(0);
    // Setting the whole window as viewport first also makes the driver take up a new window size.
    state.SetViewport({0, 0, window.width, window.height});
    state.SetAlphaWrite(true);
    const uint64_t windowPixels =
        static_cast<uint64_t>(window.width) * static_cast<uint64_t>(window.height);
    const PixelRect area = LetterboxRect(width_, height_, window.width, window.height);
    // The black bars; a screen that fills the window covers every pixel of it anyway.
    if (area.width != window.width || area.height != window.height) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        CountFill(windowPixels, windowPixels);
    }
    if (area.width == 0 || area.height == 0) {
        return;
    }
    // GL counts viewport rows from the bottom.
    state.SetViewport({area.x, window.height - area.y - area.height, area.width, area.height});
    state.SetBlend(BlendState{});
    gpu_->present->Use(state);
    state.BindTexture2D(renderer_->BackScreenTexture());
    // The texture's own filter, which SetScalingFilter chose, and not a draw filter.
    state.BindSampler(0);
    gpu_->quad->Draw(state, WholeScreenTexture);
    CountDrawCall(static_cast<uint64_t>(area.width) * static_cast<uint64_t>(area.height),
                  windowPixels);
}

void GameScreen::PresentScreen() {
    ScaleIntoWindow();
    window_.SwapBuffers();
}

} // namespace platform
