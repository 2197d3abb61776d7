#include "shell/mouse_cursor.h"

#include "platform/input/input.h"
#include "shell/shell_state.h"

namespace {
uint8_t (*settingReader)() = nullptr;
} // namespace

void ShowMouseCursor(int shown) {
    platform::InputDevice* device = shellState().inputDevice;
    (device != nullptr ? *device : platform::SystemInputDevice()).ShowCursor(shown != 0);
}

void SetMouseCursorSettingLink(uint8_t (*read)()) {
    settingReader = read;
}

uint8_t MouseCursorSetting() {
    return settingReader != nullptr ? settingReader() : 1;
}
