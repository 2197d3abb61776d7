#include "game/active_game_state.h"

#include "data/game_data.h"
#include "game/running_game.h"
#include "platform/renderer.h"
#include "shell/shell_state.h"

#include <algorithm>

namespace {

constexpr float kSpeedFactors[3] = {1.0f, 0.5f, 0.25f};
// Data of this format or later carry the choice-frame margins.
constexpr int kChoiceOffsetFormat = 230;

// Layout values are computed in double precision and truncated toward zero.
int16_t TilesTimes(int tileSize, double factor) {
    return static_cast<int16_t>(static_cast<double>(tileSize) * factor);
}

void SetScreenDependentDefaults(ActiveGameState& record) {
    const ShellGlobals& shell = shellState().shell;
    const int width = shell.ScreenWidth / std::max(shell.WindowScale, 1);
    record.TextSize = width >= 800 ? 28 : (width >= 640 ? 22 : 12);
    record.RubySize = width >= 640 ? 10 : 5;
    const int tileSize = shell.TileSize;
    record.MessageLayout = {TilesTimes(tileSize, 10.0), TilesTimes(tileSize, 4.3)};
    record.TextEntryPosition = {TilesTimes(tileSize, 4.7), TilesTimes(tileSize, 12.5)};
}

// The record takes the player's setting as stored; the shell's setting is clamped and becomes the
// live record's, with its game speed.
void SetFrameSkipDefaults(ActiveGameState& record) {
    ShellGlobals& shell = shellState().shell;
    record.FrameSkipMode = shell.FrameSkip;
    shell.FrameSkip = std::clamp(shell.FrameSkip, 0, 2);
    ActiveGameState& live = runningGame().activeGameState;
    live.FrameSkipMode = shell.FrameSkip;
    live.GameSpeedFactor = kSpeedFactors[shell.FrameSkip];
}

void SetChoiceOffsetDefaults(ActiveGameState& record) {
    const ShellGlobals& shell = shellState().shell;
    const bool withOffsets = gameData().basicSettings.DataFormatVersion() >= kChoiceOffsetFormat;
    const int32_t offset = withOffsets ? 14 / std::max(shell.WindowScale, 1) : -999;
    record.ChoiceOffsets = {offset, offset};
}

} // namespace

void ConstructActiveGameState(ActiveGameState& record) {
    record = ActiveGameState();
    SetActiveGameStateDefaults(record);
}

void SetActiveGameStateDefaults(ActiveGameState& record) {
    SetScreenDependentDefaults(record);
    record.FrameCounter = 0;
    record.Sound.bgmMasterVolume = 100;
    record.Sound.bgsMasterVolume = 100;
    record.Sound.seMasterVolume = 100;
    record.SpriteValue = 0;
    record.GameSpeedFactor = 1.0f;
    SetFrameSkipDefaults(record);

    record.PicturePixelFilter = 0;
    record.FontThickness = 5;
    record.MapSmoothingMode = 0;
    record.DiagonalPercent = {100, 100};
    record.FilterOn = 0;
    record.FilterKinds = {};
    record.FilterStages = {};
    SetChoiceOffsetDefaults(record);

    record.Value7 = -1;
    record.Text6.clear();
    record.FontSlotNames = {};
    record.FontList = {};
    record.InputSwitchPermissions.fill(1);
    record.KeyPermissions.fill(1);
    record.FurtherPermissions.fill(1);
    record.Input.TriggerSwitch = 1;
}

void SetActiveGameStateDefaults() {
    SetActiveGameStateDefaults(runningGame().activeGameState);
}

void EnsureEffectScreen(ActiveGameState& record, platform::Renderer& renderer) {
    if (record.EffectScreen == -1) {
        record.EffectScreen =
            renderer.CreateRenderTargetImage(renderer.Width(), renderer.Height(), false);
    }
}
