// The key waits, the mouse position and the mouse-cursor setting.

#include "app/context.h"
#include "app/system_values/system_value_groups.h"
#include "platform/input/input.h"
#include "shell/mouse_cursor.h"
#include "shell/wrapping_arithmetic.h"
#include "variables/variable_store.h"

#include <algorithm>

namespace {

constexpr int32_t kMouseX = 71;
constexpr int32_t kMouseY = 72;
constexpr int32_t kMouseCursorSetting = 74;

platform::InputDevice& PointerInputDevice() {
    platform::InputDevice* device = shellState().inputDevice;
    return device != nullptr ? *device : platform::SystemInputDevice();
}

// The cursor stays shown above the client area and while the window is inactive, as the input
// sampling keeps it; otherwise the running game's setting decides.
void ApplyMouseCursorSetting() {
    const bool forced = ctx().input.rawMouseY < 0 || !MainWindowIsActive();
    ShowMouseCursor(forced ? 1 : ctx().activeGameState.Input.MouseCursorShown);
}

// Moves the cursor to a game-pixel coordinate, the other one kept. The sample's position and the
// previous sample's both take it, so the next sample reports no motion from the move.
void MoveMouse(int32_t n, int32_t value) {
    InputState& input = ctx().input;
    const int scale = std::max(ctx().shell.WindowScale, 1);
    const int32_t x = n == kMouseX ? value : input.mouseX;
    const int32_t y = n == kMouseY ? value : input.mouseY;
    // Any number may be written: the window position wraps as the game's integers do.
    PointerInputDevice().SetMousePosition(wrapping::Product(x, scale), wrapping::Product(y, scale),
                                          ctx().shell.ScreenWidth, ctx().shell.ScreenHeight);
    if (n == kMouseX) {
        input.mouseX = input.previousMouseX = value;
    } else {
        input.mouseY = input.previousMouseY = value;
    }
}

} // namespace

bool MainWindowIsActive() {
    return PointerInputDevice().IsWindowActive();
}

bool ReadPointerSystemValue(const VariableStore& store, int32_t n, int32_t& value) {
    switch (n) {
    case 59:
    case 60:
        value = BoundState(store)->KeyWaitValues[static_cast<size_t>(n - 59)];
        return true;
    case kMouseX:
        value = ctx().input.mouseX;
        return true;
    case kMouseY:
        value = ctx().input.mouseY;
        return true;
    case kMouseCursorSetting:
        value = BoundState(store)->Input.MouseCursorShown;
        return true;
    default:
        return false;
    }
}

bool WritePointerSystemValue(VariableStore& store, int32_t n, int32_t value) {
    switch (n) {
    case 59:
    case 60:
        BoundState(store)->KeyWaitValues[static_cast<size_t>(n - 59)] = value;
        return true;
    case kMouseX:
    case kMouseY:
        MoveMouse(n, value);
        return true;
    case kMouseCursorSetting:
        BoundState(store)->Input.MouseCursorShown = value != 0 ? 1 : 0;
        ApplyMouseCursorSetting();
        return true;
    default:
        return false;
    }
}
