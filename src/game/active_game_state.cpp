/*
 * Builds and defaults the saved game-state record. Construction resets every field to its declared
 * value, then the defaults pass fills in what depends on the shell's screen width, window scale
 * and tile size, on the frame-skip setting and on the data format. The frame-skip step also writes
 * the live record, even when another record is being defaulted.
 */
#include "game/active_game_state.h"

#include "data/game_data.h"
#include "game/running_game.h"
#include "platform/gl/renderer.h"
#include "shell/shell_state.h"

#include <algorithm>

namespace {

// Game speed per frame-skip mode: 0 gives 1.0, 1 gives 0.5, 2 gives 0.25.
constexpr float kSpeedFactors[3] = {1.0f, 0.5f, 0.25f};
// Data of this format or later carry the choice-frame margins.
constexpr int kChoiceOffsetFormat = 230;

// Layout values are computed in double precision and truncated toward zero.
int16_t TilesTimes(int tileSize, double factor) {
    return static_cast<int16_t>(static_cast<double>(tileSize) * factor);
}

void SetScreenDependentDefaults(ActiveGameState& record) {
    const ShellGlobals& shell = shellState().shell;
    // Width in unscaled pixels; the max guards a scale of 0. For example 1280 at scale 2 gives
    // 640: text size 22, ruby size 10.
    const int width = shell.ScreenWidth / std::max(shell.WindowScale, 1);
    record.message.TextSize = width >= 800 ? 28 : (width >= 640 ? 22 : 12);
    record.message.RubySize = width >= 640 ? 10 : 5;
    const int tileSize = shell.TileSize;
    // With 32-pixel tiles the layout is {320, 137}, since 32 × 4.3 = 137.6 truncates to 137, and
    // the text entry is {150, 400}.
    record.message.MessageLayout = {TilesTimes(tileSize, 10.0), TilesTimes(tileSize, 4.3)};
    record.message.TextEntryPosition = {TilesTimes(tileSize, 4.7), TilesTimes(tileSize, 12.5)};
}

// The record takes the player's setting as stored; the shell's setting is clamped and becomes the
// live record's, with its game speed.
void SetFrameSkipDefaults(ActiveGameState& record) {
    ShellGlobals& shell = shellState().shell;
    record.time.FrameSkipMode = shell.FrameSkip;
    // The record has already kept the unclamped value; the clamp must come before the speed
    // lookup, whose table has only three entries.
    shell.FrameSkip = std::clamp(shell.FrameSkip, 0, 2);
    ActiveGameState& live = runningGame().activeGameState;
    // When the record being defaulted is the live record, this overwrites the unclamped mode it
    // just stored.
    live.time.FrameSkipMode = shell.FrameSkip;
    live.time.GameSpeedFactor = kSpeedFactors[shell.FrameSkip];
}

void SetChoiceOffsetDefaults(ActiveGameState& record) {
    const ShellGlobals& shell = shellState().shell;
    const bool withOffsets = gameData().basicSettings.DataFormatVersion() >= kChoiceOffsetFormat;
    // The margin shrinks with the window scale by integer division: 14 at scale 1, 7 at scale 2, 4
    // at scale 3.
    const int32_t offset = withOffsets ? 14 / std::max(shell.WindowScale, 1) : -999;
    record.message.ChoiceOffsets = {offset, offset};
}

} // namespace

void ConstructActiveGameState(ActiveGameState& record) {
    record = ActiveGameState();
    SetActiveGameStateDefaults(record);
}

void SetActiveGameStateDefaults(ActiveGameState& record) {
    SetScreenDependentDefaults(record);
    record.time.FrameCounter = 0;
    record.Sound.bgmMasterVolume = 100;
    record.Sound.bgsMasterVolume = 100;
    record.Sound.seMasterVolume = 100;
    record.view.SpriteValue = 0;
    // Only the live record's speed is set again by the frame-skip step, so any other record keeps
    // 1.0.
    record.time.GameSpeedFactor = 1.0f;
    SetFrameSkipDefaults(record);

    record.PicturePixelFilter = 0;
    record.fonts.FontThickness = 5;
    record.view.MapSmoothingMode = 0;
    record.party.DiagonalPercent = {100, 100};
    record.screen.FilterOn = 0;
    record.screen.FilterKinds = {};
    record.screen.FilterStages = {};
    SetChoiceOffsetDefaults(record);

    record.StoredLanguage = -1;
    record.Text6.clear();
    record.fonts.FontSlotNames = {};
    record.fonts.FontList = {};
    record.permissions.InputSwitchPermissions.fill(1);
    record.permissions.KeyPermissions.fill(1);
    record.permissions.FurtherPermissions.fill(1);
    record.Input.TriggerSwitch = 1;
}

void SetActiveGameStateDefaults() {
    SetActiveGameStateDefaults(runningGame().activeGameState);
}

void EnsureEffectScreen(ActiveGameState& record, platform::Renderer& renderer) {
    // -1 means no effect screen yet; an existing one is kept, so repeated calls make at most one
    // target.
    if (record.screen.EffectScreen == -1) {
        record.screen.EffectScreen =
            renderer.CreateRenderTargetImage(renderer.Width(), renderer.Height(), false);
    }
}
