/*
 * Keeps the game's off-screen picture as an RGBA8 texture attached to a framebuffer. FillRect
 * draws into it through the shape program, and ScaleIntoWindow draws it into the window through
 * the present program. Create builds the GPU objects, checks for GL errors and clears the target.
 * Binds, viewports, blend and alpha-write state go through one GlStateCache. Drawing keeps alpha
 * writes off, so only clears set alpha.
 */
#include "platform/screen.h"

#include "platform/gl_objects.h"
#include "platform/gl_read_pixels.h"
#include "platform/gl_state.h"
#include "platform/letterbox.h"
#include "platform/log.h"
#include "platform/present_program.h"
#include "platform/quad_buffer.h"
#include "platform/shape_program.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <optional>
#include <utility>

namespace platform {

// The programs and quad buffer are optional because CreatePrograms builds them after the target,
// and a build can fail.
struct GameScreenGpu {
    GlStateCache state;
    GlTexture texture;
    GlFramebuffer framebuffer;
    std::optional<ShapeProgram> shape;
    std::optional<PresentProgram> present;
    std::optional<QuadBuffer> quad;
};

namespace {

// Stores the message in error and logs it with a prefix. It returns false so callers can return
// its result directly.
bool Fail(const std::string& what, std::string& error) {
    error = what;
    LogWrite("Game screen: " + error + "\n");
    return false;
}

// Acts on whichever texture is bound to GL_TEXTURE_2D, so callers bind the texture first.
void SetTextureFilter(ScalingFilter filter) {
    const GLint glFilter = filter == ScalingFilter::Smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter);
}

bool CreateTarget(GameScreenGpu& gpu, int width, int height, std::string& error) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Example: with maxSize 16384, a 20000 x 100 screen fails here before any texture is made.
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        return Fail("a screen of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels is not possible",
                    error);
    }
    gpu.texture = GlTexture::Create();
    gpu.state.BindTexture2D(gpu.texture.Id());
    // Null data allocates storage without uploading pixels; the clear in Create gives it content.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Nearest until SetScalingFilter chooses otherwise.
    SetTextureFilter(ScalingFilter::Nearest);

    gpu.framebuffer = GlFramebuffer::Create();
    gpu.state.BindFramebuffer(gpu.framebuffer.Id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.texture.Id(),
                           0);
    // Without a complete framebuffer no drawing reaches the texture, so creation fails here.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        return Fail("the screen's framebuffer is not complete", error);
    }
    return true;
}

bool CreatePrograms(GameScreenGpu& gpu, std::string& error) {
    std::string reason;
    // The present program is built only after the shape program builds, so reason holds the first
    // failure's message.
    gpu.shape = ShapeProgram::Build(reason);
    if (gpu.shape) {
        gpu.present = PresentProgram::Build(reason);
    }
    if (!gpu.shape || !gpu.present) {
        return Fail(reason, error);
    }
    // The quad buffer is made last, once both programs exist.
    gpu.quad.emplace(gpu.state);
    return true;
}

// Maps 0..255 to 0..1, for example 128 to about 0.502.
float Unit(int component) {
    return static_cast<float>(component) / 255.0f;
}

// A quad in pixels of the target, whose texture coordinates are not used.
QuadVertices PixelQuad(int x1, int y1, int x2, int y2) {
    // x2 and y2 are exclusive edges: DrawShapeBox draws a one-pixel row as y1 to y1 + 1.
    const auto left = static_cast<float>(x1);
    const auto top = static_cast<float>(y1);
    const auto right = static_cast<float>(x2);
    const auto bottom = static_cast<float>(y2);
    return {{{left, top, 0, 0}, {left, bottom, 0, 0}, {right, top, 0, 0}, {right, bottom, 0, 0}}};
}

// The whole viewport in GL's units; the texture's last row holds the screen's top row.
constexpr QuadVertices WholeViewport = {
    {{-1, 1, 0, 1}, {-1, -1, 0, 0}, {1, 1, 1, 1}, {1, -1, 1, 0}}};

} // namespace

std::unique_ptr<GameScreen> GameScreen::Create(Window& window, int width, int height,
                                               std::string& error) {
    auto gpu = std::make_unique<GameScreenGpu>();
    // Any failure has already filled error through Fail.
    if (!CreateTarget(*gpu, width, height, error) || !CreatePrograms(*gpu, error)) {
        return nullptr;
    }
    // Catches a GL error left by any earlier call that did not check its own result.
    if (const GLenum glError = glGetError(); glError != GL_NO_ERROR) {
        Fail("OpenGL error " + std::to_string(glError) + " while creating the screen", error);
        return nullptr;
    }
    auto screen =
        std::unique_ptr<GameScreen>(new GameScreen(window, width, height, std::move(gpu)));
    // Gives the new texture defined content, using the default colour.
    screen->ClearDrawTarget();
    return screen;
}

GameScreen::GameScreen(Window& window, int width, int height, std::unique_ptr<GameScreenGpu> gpu)
    : window_(window), width_(width), height_(height), gpu_(std::move(gpu)) {}

GameScreen::~GameScreen() = default;

void GameScreen::SetBlendMode(BlendMode mode, int parameter) {
    blendMode_ = mode;
    // The parameter becomes the shape's alpha only when the blend row marks it as opacity.
    blendParameter_ = std::clamp(parameter, 0, 255);
}

void GameScreen::SetDrawBrightness(int red, int green, int blue) {
    brightness_[0] = std::clamp(red, 0, 255);
    brightness_[1] = std::clamp(green, 0, 255);
    brightness_[2] = std::clamp(blue, 0, 255);
}

void GameScreen::BindAsTarget() {
    GlStateCache& state = gpu_->state;
    state.BindFramebuffer(gpu_->framebuffer.Id());
    state.SetViewport({0, 0, width_, height_});
}

void GameScreen::ClearDrawTarget(Color colour) {
    BindAsTarget();
    // The screen keeps alpha at 255: this is the one place that writes it.
    gpu_->state.SetAlphaWrite(true);
    // Alpha is written as 1.0 whatever the colour, keeping the screen opaque.
    glClearColor(Unit(colour.r), Unit(colour.g), Unit(colour.b), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GameScreen::DrawShapeBox(int x1, int y1, int x2, int y2, Color colour, bool filled) {
    // Sorting the corners lets callers pass them in either order.
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    // Too thin for a hole: the outline covers the whole area.
    if (filled || x2 - x1 <= 2 || y2 - y1 <= 2) {
        // Example: at width 2, the two edge columns leave nothing between them, so one fill draws
        // the same pixels once.
        FillRect(x1, y1, x2, y2, colour);
        return;
    }
    // Four pieces that do not overlap, so that a blended outline has even corners.
    FillRect(x1, y1, x2, y1 + 1, colour);
    // The top and bottom rows take the corners; the side columns cover only the rows between them.
    FillRect(x1, y2 - 1, x2, y2, colour);
    FillRect(x1, y1 + 1, x1 + 1, y2 - 1, colour);
    FillRect(x2 - 1, y1 + 1, x2, y2 - 1, colour);
}

void GameScreen::FillRect(int x1, int y1, int x2, int y2, Color colour) {
    // A zero-width or zero-height rectangle returns before any GL state changes.
    if (x1 == x2 || y1 == y2) {
        return;
    }
    GlStateCache& state = gpu_->state;
    const BlendRow blend = BlendRowFor(blendMode_);
    BindAsTarget();
    // Alpha writes stay off so blending never alters the screen's alpha.
    state.SetAlphaWrite(false);
    state.SetBlend(blend.state);
    const ShapeProgram& shape = *gpu_->shape;
    shape.Use(state);
    shape.SetTargetSize(width_, height_);
    // Each component is multiplied by its brightness. Example: red 200 at brightness 128 gives
    // 0.784 x 0.502, about 0.394.
    shape.SetColour(Unit(colour.r) * Unit(brightness_[0]), Unit(colour.g) * Unit(brightness_[1]),
                    Unit(colour.b) * Unit(brightness_[2]),
                    blend.parameterIsOpacity ? Unit(blendParameter_) : 1.0f);
    gpu_->quad->Draw(state, PixelQuad(x1, y1, x2, y2));
}

RgbaImage GameScreen::ReadPixels() {
    // Binds the screen's own framebuffer first, since the window's may be the one bound.
    gpu_->state.BindFramebuffer(gpu_->framebuffer.Id());
    return ReadBoundFramebuffer(width_, height_);
}

void GameScreen::SetScalingFilter(ScalingFilter filter) {
    // Binding comes first because SetTextureFilter acts on the bound texture.
    gpu_->state.BindTexture2D(gpu_->texture.Id());
    SetTextureFilter(filter);
}

void GameScreen::ScaleIntoWindow() {
    GlStateCache& state = gpu_->state;
    const PixelSize window = window_.DrawableSize();
    state.BindFramebuffer(0);
    // Setting the whole window as viewport first also makes the driver take up a new window size.
    state.SetViewport({0, 0, window.width, window.height});
    state.SetAlphaWrite(true);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The area is in window pixels counted from the top. When it is empty, the window stays black.
    const PixelRect area = LetterboxRect(width_, height_, window.width, window.height);
    if (area.width == 0 || area.height == 0) {
        return;
    }
    // GL counts viewport rows from the bottom.
    state.SetViewport({area.x, window.height - area.y - area.height, area.width, area.height});
    // No blending, so the texture's pixels replace the black clear.
    state.SetBlend(BlendRowFor(BlendMode::None).state);
    gpu_->present->Use(state);
    state.BindTexture2D(gpu_->texture.Id());
    gpu_->quad->Draw(state, WholeViewport);
}

void GameScreen::PresentScreen() {
    ScaleIntoWindow();
    // Swaps only after the screen has been scaled into the back buffer.
    window_.SwapBuffers();
}

} // namespace platform
