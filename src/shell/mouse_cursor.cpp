#include "shell/mouse_cursor.h"

#include "platform/input.h"
#include "shell/shell_state.h"

void ShowMouseCursor(int shown) {
    platform::InputDevice* device = shellState().inputDevice;
    (device != nullptr ? *device : platform::SystemInputDevice()).ShowCursor(shown != 0);
}
