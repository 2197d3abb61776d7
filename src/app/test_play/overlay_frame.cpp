/*
 * Holds what every test-play overlay page shares. The constructor copies the main screen into a
 * render-target image, and DrawPageBackground puts that copy back, darkened, before each page is
 * drawn. WaitOnPage presents the page, then loops over window messages, input samples and the
 * caller's poll. The destructor frees the copy, so an OverlayFrame must outlive every page drawn
 * from it.
 */
#include "app/test_play/overlay_frame.h"

#include "app/context.h"
#include "catalog/catalog.h"
#include "platform/os/timers.h"
#include "platform/window/default_font.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "shell/main_window.h"

namespace {

constexpr int kOverlayFontSize = 11;
constexpr int kOverlayFontType = 2;
constexpr int kOverlayFontThickness = 5;
constexpr int kDarkeningAlpha = 190;
constexpr int kPollWaitMilliseconds = 16;

bool OverlayWindowClosing() {
    platform::Window* window = MainWindow();
    // With no main window this never reports closing.
    return window != nullptr && window->ProcessWindowMessages();
}

} // namespace

void SetOverlayFont() {
    platform::SetDefaultFontFace(OverlayText(u"Meiryo"));
    platform::SetDefaultFontSize(kOverlayFontSize);
    platform::SetDefaultFontType(kOverlayFontType);
    platform::SetDefaultFontThickness(kOverlayFontThickness);
}

std::string OverlayText(const char16_t* key) {
    return GetCatalogText(key);
}

OverlayFrame::OverlayFrame() : screen_(MainScreen()) {
    if (screen_ == nullptr) {
        return;
    }
    platform::Renderer& renderer = screen_->Drawing();
    // The copy is taken in the constructor, before any page is drawn, so it holds the game's last
    // frame rather than an overlay page.
    captured_ = renderer.CreateRenderTargetImage(screen_->Width(), screen_->Height(), false);
    renderer.CopyDrawTargetToImage(0, 0, screen_->Width(), screen_->Height(), captured_);
    renderer.SetDrawBrightness(255, 255, 255);
    SetOverlayFont();
}

OverlayFrame::~OverlayFrame() {
    if (screen_ == nullptr) {
        return;
    }
    screen_->Drawing().DeleteHandle(captured_);
    // Only the font size is set back; the face, type and thickness chosen by SetOverlayFont stay
    // in effect.
    platform::SetDefaultFontSize(ctx().activeGameState.message.TextSize);
}

void OverlayFrame::DrawPageBackground() {
    platform::Renderer& renderer = screen_->Drawing();
    // Pages are drawn to the back screen, which WaitOnPage then presents.
    renderer.SetDrawTarget(platform::BackScreen);
    renderer.SetBlendMode(platform::BlendMode::None, 255);
    renderer.DrawImage(0, 0, captured_, false);
    renderer.SetBlendMode(platform::BlendMode::Alpha, kDarkeningAlpha);
    renderer.DrawShapeBox(0, 0, screen_->Width(), screen_->Height(), {0, 0, 0}, true);
    renderer.SetBlendMode(platform::BlendMode::None, 255);
}

bool OverlayFrame::WaitOnPage(const std::function<OverlayPoll(const InputState&)>& poll) {
    screen_->PresentScreen();
    while (true) {
        if (OverlayWindowClosing()) {
            ctx().appState.GameState = -1;
            return false;
        }
        // UpdateInput refreshes ctx().input before each poll, so each call of the poll sees a new
        // sample.
        UpdateInput();
        if (poll(ctx().input) == OverlayPoll::Done) {
            return true;
        }
        platform::WaitMilliseconds(kPollWaitMilliseconds);
    }
}
