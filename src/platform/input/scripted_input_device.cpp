/*
 * Plays back whatever the public fields hold: each read returns its field as set, and each setter
 * stores into one, so a test arranges state and then checks what the code under test wrote.
 */
#include "platform/input/scripted_input_device.h"

#include <cstddef>

namespace platform {

PadReading IdlePadReading() {
    PadReading reading;
    // The default POV values of 0 would read as up; -1 is centred.
    reading.direct.POV.fill(-1);
    return reading;
}

ScriptedInputDevice::ScriptedInputDevice() : pad(IdlePadReading()) {}

void ScriptedInputDevice::SetKey(int keyCode, bool down) {
    // Codes outside the table are ignored.
    if (keyCode >= 0 && keyCode < KeyCodeCount) {
        keys[static_cast<std::size_t>(keyCode)] = down ? 1 : 0;
    }
}

bool ScriptedInputDevice::IsWindowActive() {
    return windowActive;
}

void ScriptedInputDevice::SetPadDeadZone(double share) {
    deadZone = share;
}

PadReading ScriptedInputDevice::ReadPad() {
    return pad;
}

void ScriptedInputDevice::ReadKeyboard(KeyTable& table) {
    table = keys;
}

MouseReading ScriptedInputDevice::ReadMouse(int, int) {
    return mouse;
}

int ScriptedInputDevice::TakeWheelRotation() {
    const int rotation = wheel;
    // Cleared so each notch is handed out only once.
    wheel = 0;
    return rotation;
}

bool ScriptedInputDevice::IsCursorShown() {
    return cursorShown;
}

void ScriptedInputDevice::ShowCursor(bool shown) {
    cursorShown = shown;
}

void ScriptedInputDevice::SetMousePosition(int x, int y, int, int) {
    // The screen size is ignored; the point is stored as given, already in game-screen pixels.
    mouseMovedTo = {x, y};
}

PadIdentity ScriptedInputDevice::DescribePad() {
    return padIdentity;
}

int ScriptedInputDevice::CountTouchPoints() {
    return static_cast<int>(touchPoints.size());
}

bool ScriptedInputDevice::GetTouchPoint(int index, int, int, TouchPoint& point) {
    if (index < 0 || index >= CountTouchPoints()) {
        return false;
    }
    point = touchPoints[static_cast<std::size_t>(index)];
    return true;
}

} // namespace platform
