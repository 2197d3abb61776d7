/*
 * Shows or hides the cursor on the installed input device, or on the system device when none is
 * installed, and reads the live record's cursor setting.
 */
#include "shell/mouse_cursor.h"

#include "platform/input/input.h"
#include "shell/active_game_state_input.h"
#include "shell/shell_state.h"

void ShowMouseCursor(int shown) {
    platform::InputDevice* device = shellState().inputDevice;
    (device != nullptr ? *device : platform::SystemInputDevice()).ShowCursor(shown != 0);
}

uint8_t MouseCursorSetting() {
    return activeGameStateInput().MouseCursorShown;
}
