// The values of the message, choice and text-entry windows and of the text renderer, and the
// screen, window and application values.

#include "app/context.h"
#include "app/system_values/system_value_groups.h"
#include "shell/window_size_and_mode.h"
#include "text/fonts.h"
#include "variables/variable_store.h"

#include <algorithm>

namespace {

// Choice window margins take a write only in data of this format or later.
constexpr int32_t kChoiceMarginFormat = 230;

// Game.dat's screen sizes as the numbers 0, 1 and 2; -1 for any other pair.
int32_t ScreenSizeNumber() {
    // Example: 640 by 480 gives 1, and 1024 by 768 gives -1.
    const GameBasicSettings& settings = ctx().basicSettings;
    const int width = settings.ScreenWidth();
    const int height = settings.ScreenHeight();
    if (width == 320 && height == 240) {
        return 0;
    }
    if (width == 640 && height == 480) {
        return 1;
    }
    if (width == 800 && height == 600) {
        return 2;
    }
    return -1;
}

// Guards the divisions below, since a window scale of 0 or less is treated as 1.
int32_t AtLeastOneWindowScale() {
    return std::max(ctx().shell.WindowScale, 1);
}

// What writing -1 to a window layout value (1 to 4) stores: the windows' places for the game's
// tile size and window scale.
int32_t WindowLayoutDefault(int32_t n) {
    // Worked values for a tile size of 16: 1 gives 8, 2 gives 152 and 3 gives 160. Value 4 gives
    // 170 / 2 = 85 at scale 2. The product for 2 is truncated, so a tile size of 17 gives 161.
    // Only numbers 1 to 4 are passed in.
    const int tileSize = ctx().shell.TileSize;
    switch (n) {
    case 1:
        return tileSize / 2;
    case 2:
        return static_cast<int32_t>(tileSize * 9.5);
    case 3:
        return tileSize * 10;
    default:
        return 170 / AtLeastOneWindowScale();
    }
}

// The plain 32-bit fields that take any number written: of the bound state, or (21) of the live
// one. Null for other numbers.
int32_t* StoredField(ActiveGameState& bound, int32_t n) {
    // Reads return these fields as stored, and writes store the number unchanged.
    switch (n) {
    case 0:
        return &bound.UserValue0;
    case 7:
        return &bound.message.ChoiceStartIndex;
    case 8:
        return &bound.message.TextSize;
    case 9:
        return &bound.message.MessageSpeed;
    case 10:
        return &bound.message.MessageOpenDelay;
    case 11:
        return &bound.message.TextSpeed;
    // The choice window's sound effects: decide, cursor movement, cancel.
    case 17:
    case 18:
    case 19:
        // Maps 17, 18 and 19 to indices 0, 1 and 2.
        return &bound.message.ChoiceSounds[static_cast<size_t>(n - 17)];
    case 21:
        // Value 21 reads and writes the live state even when the store is bound to another one.
        return &ctx().activeGameState.message.TextShadowOffset;
    case 25:
        return &bound.LastSaveSlot;
    case 28:
        return &bound.time.FrameCounter;
    case 73:
        return &bound.message.MouseInWindows;
    default:
        return nullptr;
    }
}

// Reads the bound state's window placement and style values. For 14, only the field's low eight
// bits are returned.
bool ReadWindowLayout(const ActiveGameState& bound, int32_t n, int32_t& value) {
    switch (n) {
    case 1:
    case 2:
        value = bound.message.MessagePosition[static_cast<size_t>(n - 1)];
        return true;
    case 3:
        value = bound.message.ChoiceCentreX;
        return true;
    case 4:
        value = bound.message.ChoiceTopY;
        return true;
    case 5:
    case 6:
        value = bound.message.MessageLayout[static_cast<size_t>(n - 5)];
        return true;
    case 14:
        value = LowEightBits(bound.message.ChoiceFrameSwitch);
        return true;
    case 26:
    case 27:
        value = bound.message.ChoiceOffsets[static_cast<size_t>(n - 26)];
        return true;
    case 40:
    case 41:
        value = bound.message.TextEntryPosition[static_cast<size_t>(n - 40)];
        return true;
    case 42:
        value = bound.message.TextEntryStyle;
        return true;
    case 125:
        value = bound.fonts.FontThickness;
        return true;
    default:
        return false;
    }
}

// The values of the running game that no store holds.
bool ReadLiveWindowValue(int32_t n, int32_t& value) {
    // These values come from the running context whatever state the store is bound to. That
    // includes 22 and 23, which sit in the live game state.
    const Context& context = ctx();
    switch (n) {
    case 12:
        // Any nonzero open flag reads as 1.
        value = context.messages.MessageWindowOpen != 0 ? 1 : 0;
        return true;
    case 13:
        // Reads 1 while the main interpreter has a command list.
        value = context.MainInterpreter.CommandList != nullptr ? 1 : 0;
        return true;
    case 20:
        value = context.messages.CurrentChoice;
        return true;
    case 22:
        value = context.activeGameState.message.ChoiceStyle;
        return true;
    case 23:
        value = context.activeGameState.message.RubySize;
        return true;
    case 39:
        value = context.interpreter.TextEntryResult;
        return true;
    case 69:
        value = context.appState.MouseClipCondition;
        return true;
    case 70:
        value = context.appState.MouseClipSetting;
        return true;
    case 84:
        value = ScreenSizeNumber();
        return true;
    case 85:
        value = context.gameIni.SoftModeFlag == 1 ? 1 : 0;
        return true;
    case 111:
        value = MainWindowIsActive() ? 1 : 0;
        return true;
    case 112:
        value = context.shell.TestPlayMode ? 1 : 0;
        return true;
    case 115:
        value = RuntimeVersion;
        return true;
    case 116:
        // The shell's size is divided by the window scale. For example, a width of 1280 at scale 2
        // reads 640.
        value = context.shell.ScreenWidth / AtLeastOneWindowScale();
        return true;
    case 117:
        value = context.shell.ScreenHeight / AtLeastOneWindowScale();
        return true;
    case 119:
        value = context.shell.WindowScale;
        return true;
    case 120:
        value = context.appState.ResetCause;
        return true;
    case 137:
        value = WindowSizePercent();
        return true;
    case 138:
        value = ScreenMode();
        return true;
    default:
        return false;
    }
}

// Writes to these numbers are reported as handled but change nothing. Value 24 is read from the
// bound state, while the rest come from ReadLiveWindowValue.
bool IsReadOnlyWindowValue(int32_t n) {
    switch (n) {
    case 12:
    case 13:
    case 20:
    case 24:
    case 69:
    case 70:
    case 84:
    case 85:
    case 111:
    case 112:
    case 115:
    case 116:
    case 117:
    case 119:
        return true;
    default:
        return false;
    }
}

// The font thickness is no part of the font cache's key, so a new one clears the cache.
void WriteFontThickness(ActiveGameState& bound, int32_t value) {
    // The thickness is clamped to 1 to 10, so 0 becomes 1 and 15 becomes 10. Writing the current
    // thickness keeps the cache.
    const int32_t thickness = std::clamp(value, 1, 10);
    if (thickness != bound.fonts.FontThickness) {
        bound.fonts.FontThickness = thickness;
        ClearFontCache();
    }
}

bool WriteWindowLayout(ActiveGameState& bound, int32_t n, int32_t value) {
    switch (n) {
    case 1:
    case 2:
        // Only -1 selects the default, and any other negative number is stored as it is.
        bound.message.MessagePosition[static_cast<size_t>(n - 1)] =
            value == -1 ? WindowLayoutDefault(n) : value;
        return true;
    case 3:
        bound.message.ChoiceCentreX = value == -1 ? WindowLayoutDefault(n) : value;
        return true;
    case 4:
        bound.message.ChoiceTopY = value == -1 ? WindowLayoutDefault(n) : value;
        return true;
    case 5:
    case 6:
        // Stores what LowSixteenBits keeps of the value, and the text-entry position below does
        // the same.
        bound.message.MessageLayout[static_cast<size_t>(n - 5)] = LowSixteenBits(value);
        return true;
    case 14:
        bound.message.ChoiceFrameSwitch = static_cast<uint8_t>(LowEightBits(value));
        return true;
    case 22:
        // Values 22 and 23 write the live state, matching where ReadLiveWindowValue reads them.
        ctx().activeGameState.message.ChoiceStyle = std::clamp(value, 0, 3);
        return true;
    case 23:
        ctx().activeGameState.message.RubySize = std::max(value, 0);
        return true;
    case 26:
    case 27:
        // In older data formats the write is dropped but still reported as handled.
        if (ctx().basicSettings.DataFormatVersion() >= kChoiceMarginFormat) {
            bound.message.ChoiceOffsets[static_cast<size_t>(n - 26)] = value;
        }
        return true;
    case 40:
    case 41:
        bound.message.TextEntryPosition[static_cast<size_t>(n - 40)] = LowSixteenBits(value);
        return true;
    case 42:
        bound.message.TextEntryStyle = std::clamp(value, 0, 3);
        return true;
    case 125:
        WriteFontThickness(bound, value);
        return true;
    case 120:
        // The reset cause is stored as 0, 1 or 2, so 5 becomes 2.
        ctx().appState.ResetCause = std::clamp(value, 0, 2);
        return true;
    default:
        return false;
    }
}

// The values that act on the main window rather than store anything.
bool WriteWindowOperation(int32_t n, int32_t value) {
    switch (n) {
    case 137:
        // Neither value is stored here. Reads come back through WindowSizePercent and ScreenMode.
        SetWindowSizePercent(value);
        return true;
    case 138:
        SetScreenMode(value);
        return true;
    default:
        return false;
    }
}

} // namespace

bool ReadWindowSystemValue(const VariableStore& store, int32_t n, int32_t& value) {
    // The store must have a bound state, because BoundState's result is dereferenced unchecked.
    ActiveGameState& bound = *BoundState(store);
    if (const int32_t* field = StoredField(bound, n); field != nullptr) {
        value = *field;
        return true;
    }
    if (n == 24) {
        value = bound.SavePresent;
        return true;
    }
    // A number in neither group returns false, which means it is not a window value.
    return ReadWindowLayout(bound, n, value) || ReadLiveWindowValue(n, value);
}

bool WriteWindowSystemValue(VariableStore& store, int32_t n, int32_t value) {
    ActiveGameState& bound = *BoundState(store);
    if (int32_t* field = StoredField(bound, n); field != nullptr) {
        *field = value;
        return true;
    }
    // The read-only check runs first and short-circuits, so those numbers never reach the layout
    // or window writes.
    return IsReadOnlyWindowValue(n) || WriteWindowLayout(bound, n, value) ||
           WriteWindowOperation(n, value);
}
