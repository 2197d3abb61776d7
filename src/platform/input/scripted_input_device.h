#pragma once
// An input device whose keyboard, mouse, pad and focus are set by the caller, for tests and
// scripted runs.

#include "platform/input/input.h"

#include <vector>

namespace platform {

class ScriptedInputDevice final : public InputDevice {
public:
    ScriptedInputDevice();

    bool windowActive = true;
    KeyTable keys{};
    // Already in game-screen pixels.
    MouseReading mouse;
    // Notches handed out by the next TakeWheelRotation.
    int wheel = 0;
    // No pad until a test sets one.
    PadReading pad;
    bool cursorShown = true;
    // The last dead zone set; negative before any.
    double deadZone = -1.0;
    // Where SetMousePosition last moved the cursor, in game-screen pixels; (-1, -1) before any
    // move.
    ScreenPoint mouseMovedTo{-1, -1};
    // No pad connected until a test sets one.
    PadIdentity padIdentity;
    // The fingers on the screen, already in game-screen pixels.
    std::vector<TouchPoint> touchPoints;

    void SetKey(int keyCode, bool down);

    bool IsWindowActive() override;
    void SetPadDeadZone(double share) override;
    PadReading ReadPad() override;
    void ReadKeyboard(KeyTable& table) override;
    MouseReading ReadMouse(int screenWidth, int screenHeight) override;
    int TakeWheelRotation() override;
    bool IsCursorShown() override;
    void ShowCursor(bool shown) override;
    void SetMousePosition(int x, int y, int screenWidth, int screenHeight) override;
    PadIdentity DescribePad() override;
    int CountTouchPoints() override;
    bool GetTouchPoint(int index, int screenWidth, int screenHeight, TouchPoint& point) override;
};

// A pad reading with nothing pressed and every hat centred.
PadReading IdlePadReading();

} // namespace platform
