#pragma once
// Keyboard, joypad 1 and mouse as the input sampler reads them once per sample. Key codes are the
// keyboard scan codes that game data stores (Escape 1, Enter 28, Space 57, F1 59, Up 200, ...).

#include "platform/input/pad_state.h"

#include <array>
#include <cstdint>
#include <string>

namespace platform {

constexpr int KeyCodeCount = 256;
// One byte per key code, 1 while the key is down.
using KeyTable = std::array<uint8_t, KeyCodeCount>;

constexpr uint32_t MouseButtonLeft = 1;
constexpr uint32_t MouseButtonRight = 2;
constexpr uint32_t MouseButtonMiddle = 4;

struct MouseReading {
    // Game-screen pixels; a point on the letterbox bars or beyond the window lies outside
    // 0..screen size.
    int x = 0;
    int y = 0;
    uint32_t buttons = 0;
};

struct PadReading {
    uint32_t bits = 0;
    // No pad: all zero with every hat centred.
    DirectPadState direct;
    // True when the pad answers as a game controller; then x holds its state.
    bool xStateRead = false;
    XPadState x;
    int32_t type = PadTypeOther;
};

// Joypad 1 as the system names it.
struct PadIdentity {
    bool connected = false;
    // The instance name, its bytes as the system gives them.
    std::string name;
    // A PadType number; any other number for a kind outside that list.
    int32_t type = PadTypeOther;
};

struct TouchPoint {
    // Game-screen pixels, mapped like the mouse cursor.
    int x = 0;
    int y = 0;
    // The system's number for the finger, steady while it stays on the screen.
    int64_t id = 0;
};

// The devices behind one input sample. The system device reads SDL; tests install a scripted one.
class InputDevice {
public:
    virtual ~InputDevice() = default;
    // Whether the game's window has the input focus.
    virtual bool IsWindowActive() = 0;
    // Analog values nearer the centre than this share of the full range read as 0.
    virtual void SetPadDeadZone(double share) = 0;
    virtual PadReading ReadPad() = 0;
    // The whole keyboard, whether or not the window is active.
    virtual void ReadKeyboard(KeyTable& keys) = 0;
    // The cursor mapped onto a game screen of this size.
    virtual MouseReading ReadMouse(int screenWidth, int screenHeight) = 0;
    // Wheel notches (away from the player positive) since the last call.
    virtual int TakeWheelRotation() = 0;
    virtual bool IsCursorShown() = 0;
    virtual void ShowCursor(bool shown) = 0;
    // Moves the cursor to a point of a game screen of this size, given in its pixels.
    virtual void SetMousePosition(int x, int y, int screenWidth, int screenHeight) = 0;
    virtual PadIdentity DescribePad() = 0;
    // The fingers on a touch screen now; a device without one has none.
    virtual int CountTouchPoints() { return 0; }
    // Finger `index` (0 .. count - 1) mapped onto a game screen of this size; false when there is
    // no such finger.
    virtual bool GetTouchPoint(int /*index*/, int /*screenWidth*/, int /*screenHeight*/,
                               TouchPoint& /*point*/) {
        return false;
    }
};

// The SDL keyboard, mouse and joypads, made on first use and kept for the process. It takes the
// keys and buttons already down when it is made, then follows every event SDL queues, real or
// pushed (SDL_PushEvent); best made right after the main window opens. The first call also starts
// SDL's joypad support. Main thread only.
InputDevice& SystemInputDevice();

// The key code of an SDL scancode, 0 for a key that game data has no code for.
int KeyCodeFromScancode(int scancode);
// The SDL scancode of a key code, 0 for a code that no key gives.
int ScancodeFromKeyCode(int keyCode);

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// A point of the window (SDL window coordinates) in game-screen pixels: scaled by the drawable to
// window ratio (high-density displays), then through the letterbox that presenting uses. Rounds
// toward minus infinity, so a point just left of the screen gives -1. Without a usable size the
// point is returned as it is.
ScreenPoint WindowPointToScreen(int x, int y, int windowWidth, int windowHeight, int drawableWidth,
                                int drawableHeight, int screenWidth, int screenHeight);
// The way back: the window point on which the game-screen pixel's centre lies, so that
// WindowPointToScreen gives the pixel again. Without a usable size the point is returned as it is.
ScreenPoint ScreenPointToWindow(int x, int y, int windowWidth, int windowHeight, int drawableWidth,
                                int drawableHeight, int screenWidth, int screenHeight);

} // namespace platform
