#pragma once
// Input pushed into SDL as the devices would send it, for tests and scripted runs on a real SDL
// (the offscreen video driver or Xvfb). The system input device sees each event as it is pushed;
// the events then wait in SDL's queue for the window's message processing like real ones.

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// False when the key code has no key or SDL refused the event.
bool PushKeyEvent(int keyCode, bool down);
// Window coordinates, as SDL reports the cursor over the window.
bool PushMouseMotionEvent(int windowX, int windowY);
// button: MouseButtonLeft, MouseButtonRight or MouseButtonMiddle.
bool PushMouseButtonEvent(uint32_t button, bool down, int windowX, int windowY);
// Notches away from the player are positive.
bool PushMouseWheelEvent(int notches);
bool PushWindowFocusEvent(bool gained);
// Typed text as the system's text input sends it (at most 31 bytes of UTF-8 per event), and the
// input method's composition with its selected characters. The text-entry kit sees them.
bool PushTextInputEvent(const std::string& text);
bool PushTextEditingEvent(const std::string& text, int start, int length);

// A joypad that SDL lists as if it were plugged in, unplugged again when destroyed. Its state
// takes effect at the next read of the pad.
class VirtualPad {
public:
    // The axes and buttons of the game-controller kind, in SDL's game-controller order.
    enum Axis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
    enum Button : int {
        A,
        B,
        X,
        Y,
        Back,
        Guide,
        Start,
        LeftStick,
        RightStick,
        LeftShoulder,
        RightShoulder,
        DpadUp,
        DpadDown,
        DpadLeft,
        DpadRight,
    };

    // A game controller (mapped axes and buttons as above) or a plain joystick with 8 axes, one
    // hat and 16 buttons. Null when SDL refused.
    static std::unique_ptr<VirtualPad> Attach(bool gameController);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // -32768..32767 (triggers 0..32767).
    void SetAxis(int axis, int16_t value);
    void SetButton(int button, bool down);
    // Hundredths of a degree clockwise from up in steps of 4500, -1 centred.
    void SetHat(int hat, int angle);

private:
    struct Native;
    explicit VirtualPad(std::unique_ptr<Native> native);
    std::unique_ptr<Native> native_;
};

} // namespace platform
