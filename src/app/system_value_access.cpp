/*
 * Maps numbered game system values onto fields of the active game state and installs four
 * accessors for them. A read tries the input values first, then the narrow 16-bit and flag values,
 * then the plain 32-bit fields; a number none of them handles reads 0 and ignores writes. Some
 * writes have side effects: -1 to a window layout value stores a computed place, a fog or panorama
 * number changes the live fog or panorama at once, and a panorama or fog file name sets a reload
 * request. Numeric access goes through the store's state pointer, while string access uses
 * ctx().activeGameState directly.
 */
#include "app/system_value_access.h"

#include "app/context.h"
#include "app/system_values_input.h"
#include "map/panorama_fog.h"
#include "platform/input.h"
#include "shell/main_window.h"
#include "shell/mouse_cursor.h"
#include "shell/shell_state.h"
#include "variables/variable_store.h"

#include <algorithm>

namespace {

// These numbers are named because the write side effects test them, as well as the field tables.
constexpr int32_t kFogNumber = 61;
constexpr int32_t kPanoramaNumber = 66;
constexpr int32_t kPanoramaText = 30;
constexpr int32_t kFogText = 31;
constexpr int32_t kPlayerAddOnGraphic = 36;
constexpr int32_t kMouseCursorSetting = 74;
// Party members 1 to 5: 87 to 91.
constexpr int32_t kFirstMemberAddOnGraphic = 87;

// The field of the state that system value n reads and writes; null for numbers not handled.
int32_t* SystemValueField(ActiveGameState& state, int32_t n) {
    // The pointer stays valid only as long as the state it points into.
    switch (n) {
    case 1:
        return &state.MessagePosition[0];
    case 2:
        return &state.MessagePosition[1];
    case 3:
        return &state.ChoiceCentreX;
    case 4:
        return &state.ChoiceTopY;
    // The choice window's sound effects: decide, cursor movement, cancel.
    case 17:
        return &state.ChoiceSounds[0];
    case 18:
        return &state.ChoiceSounds[1];
    case 19:
        return &state.ChoiceSounds[2];
    case 59:
        return &state.KeyWaitValues[0];
    case 60:
        return &state.KeyWaitValues[1];
    case kFogNumber:
        return &state.FogNumber;
    case 62:
        return &state.FogSpeed[0];
    case 63:
        return &state.FogSpeed[1];
    case 64:
        return &state.FogBlend;
    case 65:
        return &state.FogOpacity;
    case kPanoramaNumber:
        return &state.PanoramaNumber;
    case 67:
        return &state.PanoramaSpeed[0];
    case 68:
        return &state.PanoramaSpeed[1];
    case kFirstMemberAddOnGraphic:
    case kFirstMemberAddOnGraphic + 1:
    case kFirstMemberAddOnGraphic + 2:
    case kFirstMemberAddOnGraphic + 3:
    case kFirstMemberAddOnGraphic + 4:
        // Numbers 87 to 91 map to indexes 0 to 4, so 89 selects member index 2.
        return &state.MemberAddOnGraphics[static_cast<size_t>(n - kFirstMemberAddOnGraphic)];
    default:
        return nullptr;
    }
}

bool IsWindowLayoutValue(int32_t n) {
    return n >= 1 && n <= 4;
}

// What writing -1 to a window layout value stores: the windows' places for the game's tile size
// and window scale.
int32_t WindowLayoutDefault(int32_t n) {
    // With TileSize 32: value 1 gets 16, value 2 gets 304 and value 3 gets 320. Value 4 with
    // WindowScale 2 gets 85.
    const ShellGlobals& shell = shellState().shell;
    switch (n) {
    case 1:
        return shell.TileSize / 2;
    case 2:
        // The product is truncated: TileSize 15 gives 142.5, stored as 142.
        return static_cast<int32_t>(shell.TileSize * 9.5);
    case 3:
        return shell.TileSize * 10;
    default:
        // The std::max keeps a WindowScale of 0 or less from dividing by it; such a scale divides
        // by 1, giving 170.
        return 170 / std::max(shell.WindowScale, 1);
    }
}

std::string* SystemStringField(ActiveGameState& state, int32_t n) {
    switch (n) {
    case 26:
        return &state.MessagePrefix;
    case 27:
        return &state.MessageSuffix;
    case kPanoramaText:
        return &state.PanoramaFile;
    case kFogText:
        return &state.FogFile;
    default:
        return nullptr;
    }
}

bool MainWindowActive() {
    platform::InputDevice* device = shellState().inputDevice;
    // The shell's input device is used when one is set; otherwise the system device decides.
    return (device != nullptr ? *device : platform::SystemInputDevice()).IsWindowActive();
}

// The cursor stays shown above the client area and while the window is inactive, as the input
// sampling keeps it; otherwise the running game's setting decides.
void ApplyMouseCursorSetting() {
    const bool forced = ctx().input.rawMouseY < 0 || !MainWindowActive();
    // Runs right after the setting is written, so the cursor follows it at once.
    ShowMouseCursor(forced ? 1 : ctx().activeGameState.MouseCursorShown);
}

// Values narrower than 32 bits: a 16-bit value keeps the low 16 bits of what is written and reads
// back sign-extended; a flag byte keeps 1 for anything but 0.
bool ReadNarrowValue(const ActiveGameState& state, int32_t n, int32_t& value) {
    switch (n) {
    case kPlayerAddOnGraphic:
        // The 16-bit field sign-extends when read. Writing 65535 reads back -1, and writing 70000
        // keeps 4464.
        value = state.PlayerAddOnGraphic;
        return true;
    case kMouseCursorSetting:
        value = state.MouseCursorShown;
        return true;
    default:
        return false;
    }
}

bool WriteNarrowValue(ActiveGameState& state, int32_t n, int32_t value) {
    switch (n) {
    case kPlayerAddOnGraphic:
        state.PlayerAddOnGraphic = static_cast<int16_t>(static_cast<uint16_t>(value));
        return true;
    case kMouseCursorSetting:
        // Writing 5 stores 1; only 0 stores 0.
        state.MouseCursorShown = value != 0 ? 1 : 0;
        ApplyMouseCursorSetting();
        return true;
    default:
        return false;
    }
}

int32_t GameSystemValue(const VariableStore& store, int32_t n) {
    // With no state, every read gives 0 before any input value is tried.
    if (store.state == nullptr) {
        return 0;
    }
    if (int32_t value = 0; ReadInputSystemValue(store, n, value)) {
        return value;
    }
    if (int32_t value = 0; ReadNarrowValue(*store.state, n, value)) {
        return value;
    }
    const int32_t* field = SystemValueField(*store.state, n);
    return field != nullptr ? *field : 0;
}

void SetGameSystemValue(VariableStore& store, int32_t n, int32_t value) {
    // Input values are written before the state check, so they are written even when the store has
    // no state.
    if (WriteInputSystemValue(store, n, value)) {
        return;
    }
    if (store.state == nullptr || WriteNarrowValue(*store.state, n, value)) {
        return;
    }
    int32_t* field = SystemValueField(*store.state, n);
    if (field == nullptr) {
        return;
    }
    *field = IsWindowLayoutValue(n) && value == -1 ? WindowLayoutDefault(n) : value;
    AppState& app = ctx().appState;
    // The live fog or panorama is changed only after the new number is stored, and only when such
    // an object exists.
    if (n == kFogNumber && app.FogRef != nullptr) {
        app.FogRef->ChangeFog(MainRenderer());
    } else if (n == kPanoramaNumber && app.PanoramaRef != nullptr) {
        app.PanoramaRef->ChangePanorama(MainRenderer());
    }
}

std::string GameSystemString(int32_t n) {
    const std::string* field = SystemStringField(ctx().activeGameState, n);
    // An unmapped number reads as an empty string.
    return field != nullptr ? *field : std::string();
}

void SetGameSystemString(int32_t n, const std::string& text) {
    std::string* field = SystemStringField(ctx().activeGameState, n);
    if (field == nullptr) {
        return;
    }
    *field = text;
    // File names only set a reload request here; nothing is reloaded in this function.
    if (n == kPanoramaText) {
        ctx().appState.PanoramaReloadRequest = 1;
    } else if (n == kFogText) {
        ctx().appState.FogReloadRequest = 1;
    }
}

} // namespace

// The accessors are installed in this order: value read, value write, string read, string write.
void InstallSystemValueAccess() {
    SetSystemValueAccess(
        {&GameSystemValue, &SetGameSystemValue, &GameSystemString, &SetGameSystemString});
}
