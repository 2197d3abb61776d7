/*
 * Runs the full-screen transition between two frames. SetTransitionImage prepares a blend image,
 * or a plain fade, along with the duration. StartScreenTransition moves the prepared image into
 * the running blend slot and sets the timers, and CaptureTransitionScreen copies the current frame
 * into OldScreenImage. Each frame, DrawScreenTransition draws that old frame over the new one,
 * either fading it by alpha or dissolving it through the blend image. The prepared and blend slots
 * can hold the same handle, so each delete first compares the two. MakeTransitionScreens creates
 * the two render targets.
 */
#include "picture/screen_transition.h"

#include "data/database_access.h"
#include "data/game_data.h"
#include "game/game_file_bytes.h"
#include "platform/gl/renderer.h"
#include "shell/shell_state.h"

#include <algorithm>

namespace {

// The system database table whose text at the given id is the transition image's file name.
constexpr int32_t kTransitionImageType = 11;
// The id that reloads the remembered path without changing duration or wait flag.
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
    // The slot becomes 0 after deletion.
    image = 0;
}

} // namespace

void MakeTransitionScreens(ScreenTransitionState& transition, platform::Renderer& renderer) {
    DeleteImage(renderer, transition.OldScreenImage);
    DeleteImage(renderer, transition.FrozenScreenImage);
    const ShellGlobals& shell = shellState().shell;
    // A scale of at least 1 avoids dividing by zero. Sizes round down to a multiple of the scale,
    // e.g. width 801 at scale 2 → 800.
    const int scale = std::max(shell.WindowScale, 1);
    const int width = shell.ScreenWidth / scale * scale;
    const int height = shell.ScreenHeight / scale * scale;
    transition.OldScreenImage = renderer.CreateRenderTargetImage(width, height, false);
    transition.FrozenScreenImage = renderer.CreateRenderTargetImage(width, height, false);
}

void SetTransitionImage(ScreenTransitionState& transition, platform::Renderer* renderer, int32_t id,
                        int32_t duration, bool waitFlag) {
    // The prepared image is deleted only when the running transition is not also using it as its
    // blend image.
    if (transition.PreparedTransitionImage >= 1 &&
        transition.PreparedTransitionImage != transition.TransitionBlendImage) {
        DeleteHandle(renderer, transition.PreparedTransitionImage);
    }
    transition.PreparedTransitionImage = 0;
    // A valid id loads the image named in the database, below the data root, and selects the
    // image-driven transition.
    if (id >= 0) {
        const std::string name =
            GetDatabaseText(gameData().SystemDatabase, kTransitionImageType, id, 0);
        transition.TransitionImagePath = shellState().shell.DataRoot + name;
        transition.PreparedTransitionImage =
            LoadTransitionImage(renderer, transition.TransitionImagePath);
        transition.PlainFade = 0;
    } else if (id == kReloadTransitionImage) {
        // An empty path leaves the prepared image at 0.
        if (!transition.TransitionImagePath.empty()) {
            transition.PreparedTransitionImage =
                LoadTransitionImage(renderer, transition.TransitionImagePath);
        }
        return;
    } else {
        // Any other negative id means a plain fade with no image.
        transition.TransitionImagePath.clear();
        transition.PlainFade = 1;
    }
    transition.TransitionDuration = duration;
    transition.TransitionWaitFlag = waitFlag ? 1 : 0;
}

void StartScreenTransition(ScreenTransitionState& transition, platform::Renderer* renderer) {
    transition.ScreenHold = 0;
    transition.TransitionActive = 1;
    transition.TransitionTimer = transition.TransitionDuration;
    // The old blend image is kept when it is the same handle as the new one.
    if (transition.TransitionBlendImage != transition.PreparedTransitionImage) {
        DeleteHandle(renderer, transition.TransitionBlendImage);
    }
    // A nonzero kind is the plain alpha fade; 0 is the dissolve through the blend image.
    transition.TransitionKind = transition.PlainFade;
    transition.TransitionBlendImage = transition.PreparedTransitionImage;
    transition.TransitionLength = transition.TransitionDuration;
    transition.TransitionRemaining = transition.TransitionDuration;
}

void CaptureTransitionScreen(const ScreenTransitionState& transition,
                             platform::Renderer& renderer) {
    const ShellGlobals& shell = shellState().shell;
    renderer.CopyDrawTargetToImage(0, 0, shell.ScreenWidth, shell.ScreenHeight,
                                   transition.OldScreenImage);
}

void DrawScreenTransition(ScreenTransitionState& transition, platform::Renderer& renderer) {
    if (transition.TransitionActive == 0) {
        return;
    }
    renderer.SetDrawBrightness(255, 255, 255);
    // Example: 15 of 60 remaining → opacity 15 × 255 ÷ 60 = 63. The plain fade draws the old
    // screen at alpha 63; the image transition passes threshold 255 − 63 = 192 with a border range
    // of 64.
    if (transition.TransitionRemaining >= 0 && transition.TransitionLength > 0) {
        // In 64 bits: a loaded save may give a transition of any length.
        const auto opacity = static_cast<int32_t>(int64_t{transition.TransitionRemaining} * 255 /
                                                  transition.TransitionLength);
        if (transition.TransitionKind != 0) {
            renderer.SetBlendMode(platform::BlendMode::Alpha, opacity);
            renderer.DrawImage(0, 0, transition.OldScreenImage, false);
        } else {
            renderer.SetBlendMode(platform::BlendMode::Alpha, 255);
            renderer.DrawImageWithTransition(0, 0, transition.OldScreenImage,
                                             transition.TransitionBlendImage, 255 - opacity,
                                             kBorderRange, false);
        }
        return;
    }
    // Once the time has run out, or the length is 0, a pending capture request takes a fresh old
    // frame and restarts the transition at its full length.
    if (transition.CaptureRequest != 0) {
        transition.CaptureRequest = 0;
        CaptureTransitionScreen(transition, renderer);
        transition.ScreenHold = 0;
        transition.TransitionActive = 1;
        transition.TransitionTimer = transition.TransitionLength;
        transition.TransitionRemaining = transition.TransitionLength;
        return;
    }
    // Finished: the kind becomes -1, and the blend image is deleted unless the prepared slot
    // shares it.
    transition.TransitionActive = 0;
    transition.TransitionKind = -1;
    if (transition.TransitionBlendImage != transition.PreparedTransitionImage) {
        renderer.DeleteHandle(transition.TransitionBlendImage);
        transition.TransitionBlendImage = -1;
    }
}
