#include "picture/screen_transition.h"

#include "data/database_access.h"
#include "data/game_data.h"
#include "game/game_file_bytes.h"
#include "platform/gl/renderer.h"
#include "shell/shell_state.h"

#include <algorithm>

namespace {

constexpr int32_t kTransitionImageType = 11;
constexpr int32_t kReloadTransitionImage = -2;
constexpr int kBorderRange = 64;

// -1 when the file is missing or does not decode, or when there is no renderer to load it with.
int32_t LoadTransitionImage(platform::Renderer* renderer, const std::string& path) {
    if (renderer == nullptr) {
        return platform::NoHandle;
    }
    const auto bytes = ReadGameFileBytes(path);
    return bytes ? renderer->CreateImageFromFileImage(*bytes) : platform::NoHandle;
}

void DeleteHandle(platform::Renderer* renderer, int32_t image) {
    if (renderer != nullptr) {
        renderer->DeleteHandle(image);
    }
}

void DeleteImage(platform::Renderer& renderer, int32_t& image) {
    renderer.DeleteHandle(image);
    image = 0;
}

} // namespace

void MakeTransitionScreens(AppState& app, platform::Renderer& renderer) {
    DeleteImage(renderer, app.OldScreenImage);
    DeleteImage(renderer, app.FrozenScreenImage);
    const ShellGlobals& shell = shellState().shell;
    const int scale = std::max(shell.WindowScale, 1);
    const int width = shell.ScreenWidth / scale * scale;
    const int height = shell.ScreenHeight / scale * scale;
    app.OldScreenImage = renderer.CreateRenderTargetImage(width, height, false);
    app.FrozenScreenImage = renderer.CreateRenderTargetImage(width, height, false);
}

void SetTransitionImage(AppState& app, platform::Renderer* renderer, int32_t id, int32_t duration,
                        bool waitFlag) {
    if (app.PreparedTransitionImage >= 1 &&
        app.PreparedTransitionImage != app.TransitionBlendImage) {
        DeleteHandle(renderer, app.PreparedTransitionImage);
    }
    app.PreparedTransitionImage = 0;
    if (id >= 0) {
        const std::string name =
            GetDatabaseText(gameData().SystemDatabase, kTransitionImageType, id, 0);
        app.TransitionImagePath = shellState().shell.DataRoot + name;
        app.PreparedTransitionImage = LoadTransitionImage(renderer, app.TransitionImagePath);
        app.PlainFade = 0;
    } else if (id == kReloadTransitionImage) {
        if (!app.TransitionImagePath.empty()) {
            app.PreparedTransitionImage = LoadTransitionImage(renderer, app.TransitionImagePath);
        }
        return;
    } else {
        app.TransitionImagePath.clear();
        app.PlainFade = 1;
    }
    app.TransitionDuration = duration;
    app.TransitionWaitFlag = waitFlag ? 1 : 0;
}

void StartScreenTransition(AppState& app, platform::Renderer* renderer) {
    app.ScreenHold = 0;
    app.TransitionActive = 1;
    app.TransitionTimer = app.TransitionDuration;
    if (app.TransitionBlendImage != app.PreparedTransitionImage) {
        DeleteHandle(renderer, app.TransitionBlendImage);
    }
    app.TransitionKind = app.PlainFade;
    app.TransitionBlendImage = app.PreparedTransitionImage;
    app.TransitionLength = app.TransitionDuration;
    app.TransitionRemaining = app.TransitionDuration;
}

void CaptureTransitionScreen(const AppState& app, platform::Renderer& renderer) {
    const ShellGlobals& shell = shellState().shell;
    renderer.CopyDrawTargetToImage(0, 0, shell.ScreenWidth, shell.ScreenHeight, app.OldScreenImage);
}

void DrawScreenTransition(AppState& app, platform::Renderer& renderer) {
    if (app.TransitionActive == 0) {
        return;
    }
    renderer.SetDrawBrightness(255, 255, 255);
    if (app.TransitionRemaining >= 0 && app.TransitionLength > 0) {
        const int32_t opacity = app.TransitionRemaining * 255 / app.TransitionLength;
        if (app.TransitionKind != 0) {
            renderer.SetBlendMode(platform::BlendMode::Alpha, opacity);
            renderer.DrawImage(0, 0, app.OldScreenImage, false);
        } else {
            renderer.SetBlendMode(platform::BlendMode::Alpha, 255);
            renderer.DrawImageWithTransition(0, 0, app.OldScreenImage, app.TransitionBlendImage,
                                             255 - opacity, kBorderRange, false);
        }
        return;
    }
    if (app.CaptureRequest != 0) {
        app.CaptureRequest = 0;
        CaptureTransitionScreen(app, renderer);
        app.ScreenHold = 0;
        app.TransitionActive = 1;
        app.TransitionTimer = app.TransitionLength;
        app.TransitionRemaining = app.TransitionLength;
        return;
    }
    app.TransitionActive = 0;
    app.TransitionKind = -1;
    if (app.TransitionBlendImage != app.PreparedTransitionImage) {
        renderer.DeleteHandle(app.TransitionBlendImage);
        app.TransitionBlendImage = -1;
    }
}
