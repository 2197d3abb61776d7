/*
 * Maps SDL input onto the game's key table, mouse, pads and touch points, and maps points between
 * the window and the game's screen. SdlInputDevice takes a snapshot of the keyboard, mouse and
 * focus once, when it is made; from then on an SDL event watch keeps keys, buttons, position,
 * wheel and focus current as events are queued, and the Read calls copy that state. Pads are
 * polled instead: ReadPad updates SDL, keeps the first listed pad open, fills the readings,
 * applies the dead zone and only then derives the digital bits. Mouse and touch positions go
 * through the letterbox of the window the cursor was last in.
 */
#include "platform/input/input.h"

#include "platform/input/sdl_screen_point.h"
#include "platform/os/log.h"
#include "platform/os/sdl_video.h"
#include "platform/window/letterbox.h"
#include "platform/window/modeless_dialog.h"

#include <SDL.h>
#include <algorithm>
#include <climits>
#include <cmath>

namespace platform {

namespace {

// A coordinate rounded down; a point far off the window (a game may place the mouse anywhere)
// stays at the nearest int.
int FloorToInt(double value) {
    // Converting a double outside int's range to int is undefined, so the value is clamped first.
    return static_cast<int>(
        std::clamp(std::floor(value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

} // namespace

// Window points are first scaled to drawable pixels, which differ on high-density displays, then
// offset by the letterbox area and scaled to the game's screen. For example, x 400 in a window
// half the drawable's width is drawable x 800; with an area at 160 and 1280 wide on a 640-wide
// screen, that gives (800 - 160) * 640 / 1280 = 320.
ScreenPoint WindowPointToScreen(int x, int y, int windowWidth, int windowHeight, int drawableWidth,
                                int drawableHeight, int screenWidth, int screenHeight) {
    // Without a size to divide by, the point is passed through unchanged.
    if (windowWidth <= 0 || windowHeight <= 0) {
        return {x, y};
    }
    const PixelRect area = LetterboxRect(screenWidth, screenHeight, drawableWidth, drawableHeight);
    // Points to the left of or above the area come out negative, and those past it come out beyond
    // the screen's size; no clamping is done.
    if (area.width <= 0 || area.height <= 0) {
        return {x, y};
    }
    const double drawableX = static_cast<double>(x) * drawableWidth / windowWidth;
    const double drawableY = static_cast<double>(y) * drawableHeight / windowHeight;
    return {FloorToInt((drawableX - area.x) * screenWidth / area.width),
            FloorToInt((drawableY - area.y) * screenHeight / area.height)};
}

// Reverses WindowPointToScreen: from screen pixel to area, to drawable, to window.
ScreenPoint ScreenPointToWindow(int x, int y, int windowWidth, int windowHeight, int drawableWidth,
                                int drawableHeight, int screenWidth, int screenHeight) {
    if (windowWidth <= 0 || windowHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0 ||
        screenWidth <= 0 || screenHeight <= 0) {
        return {x, y};
    }
    const PixelRect area = LetterboxRect(screenWidth, screenHeight, drawableWidth, drawableHeight);
    if (area.width <= 0 || area.height <= 0) {
        return {x, y};
    }
    // The 0.5 aims at the middle of the screen pixel, so flooring after the two scalings does not
    // slip onto the neighbouring pixel.
    const double drawableX = area.x + (x + 0.5) * area.width / screenWidth;
    const double drawableY = area.y + (y + 0.5) * area.height / screenHeight;
    return {FloorToInt(drawableX * windowWidth / drawableWidth),
            FloorToInt(drawableY * windowHeight / drawableHeight)};
}

ScreenPoint ScreenPointInSdlWindow(SDL_Window* window, int x, int y, int screenWidth,
                                   int screenHeight) {
    int windowWidth = 0;
    int windowHeight = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
    // Window and drawable sizes are read at each call, so a resize applies at once.
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    return ScreenPointToWindow(x, y, windowWidth, windowHeight, drawableWidth, drawableHeight,
                               screenWidth, screenHeight);
}

namespace {

// Full deflection on every direct axis is plus or minus 1000.
constexpr int kAxisFull = 1000;

int ScaleAxis(Sint16 value) {
    // For example, 32767 gives 1000 and -32768 gives -1000 after truncation; the clamp keeps the
    // result within range.
    return std::clamp(value * kAxisFull / SDL_JOYSTICK_AXIS_MAX, -kAxisFull, kAxisFull);
}

int16_t UpwardAxis(Sint16 value) {
    // SDL's stick Y grows downward, so it is negated; -32768 would become 32768 and is clamped to
    // 32767.
    return static_cast<int16_t>(std::clamp(-int{value}, -32768, 32767));
}

uint8_t TriggerByte(Sint16 value) {
    // Triggers run from 0 to 32767 in SDL, so 32767 gives 255; any negative value gives 0.
    return static_cast<uint8_t>(std::clamp(value * 255 / SDL_JOYSTICK_AXIS_MAX, 0, 255));
}

// In hundredths of a degree, clockwise from up; -1 for a centred hat and for any combination not
// listed.
int HatAngle(Uint8 hat) {
    switch (hat) {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return -1;
    }
}

int32_t PadTypeOf(SDL_GameControllerType type) {
    switch (type) {
    case SDL_CONTROLLER_TYPE_XBOX360:
        return PadTypeXbox360;
    case SDL_CONTROLLER_TYPE_XBOXONE:
        return PadTypeXboxOne;
    case SDL_CONTROLLER_TYPE_PS3:
        return PadTypeDualShock3;
    case SDL_CONTROLLER_TYPE_PS4:
        return PadTypeDualShock4;
    case SDL_CONTROLLER_TYPE_PS5:
        return PadTypeDualSense;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
        return PadTypeJoyConLeft;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
        return PadTypeJoyConRight;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
        // A pair of Joy-Cons is reported as a Pro controller.
        return PadTypeSwitchPro;
    default:
        return PadTypeOther;
    }
}

// The game controller's buttons in the order of the game's pad buttons 1, 2, 3, ...
constexpr SDL_GameControllerButton kControllerButtonOrder[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
};

// One controller button and the index of its slot in the x reading's buttons.
struct XButtonRow {
    SDL_GameControllerButton button;
    int index;
};

constexpr XButtonRow kXButtonRows[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, XPadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XPadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XPadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XPadRight},
    {SDL_CONTROLLER_BUTTON_START, XPadStart},
    {SDL_CONTROLLER_BUTTON_BACK, XPadBack},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, XPadLeftThumb},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XPadRightThumb},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XPadLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XPadRightShoulder},
    {SDL_CONTROLLER_BUTTON_A, XPadA},
    {SDL_CONTROLLER_BUTTON_B, XPadB},
    {SDL_CONTROLLER_BUTTON_X, XPadX},
    {SDL_CONTROLLER_BUTTON_Y, XPadY},
};

// Builds a hat mask from the four d-pad buttons. Opposite directions held together, such as up and
// down, make a mask HatAngle does not list, so the result is -1.
int DpadAngle(SDL_GameController* controller) {
    Uint8 hat = SDL_HAT_CENTERED;
    if (SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0) {
        hat |= SDL_HAT_UP;
    }
    if (SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0) {
        hat |= SDL_HAT_DOWN;
    }
    if (SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0) {
        hat |= SDL_HAT_LEFT;
    }
    if (SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0) {
        hat |= SDL_HAT_RIGHT;
    }
    return HatAngle(hat);
}

// A game controller as a DirectInput device shows it: the left stick on X and Y, the right stick
// on Rx and Ry, the triggers against each other on Z.
void ReadController(SDL_GameController* controller, PadReading& reading) {
    auto axis = [controller](SDL_GameControllerAxis which) {
        return SDL_GameControllerGetAxis(controller, which);
    };
    DirectPadState& direct = reading.direct;
    direct.X = ScaleAxis(axis(SDL_CONTROLLER_AXIS_LEFTX));
    direct.Y = ScaleAxis(axis(SDL_CONTROLLER_AXIS_LEFTY));
    direct.Rx = ScaleAxis(axis(SDL_CONTROLLER_AXIS_RIGHTX));
    direct.Ry = ScaleAxis(axis(SDL_CONTROLLER_AXIS_RIGHTY));
    // The left trigger counts plus and the right minus, so both fully down cancel to 0.
    direct.Z = ScaleAxis(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT)) -
               ScaleAxis(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    direct.POV[0] = DpadAngle(controller);
    for (size_t i = 0; i < std::size(kControllerButtonOrder); ++i) {
        direct.Buttons[i] = SDL_GameControllerGetButton(controller, kControllerButtonOrder[i]);
    }

    XPadState& x = reading.x;
    for (const XButtonRow& row : kXButtonRows) {
        x.Buttons[static_cast<size_t>(row.index)] =
            SDL_GameControllerGetButton(controller, row.button);
    }
    x.LeftTrigger = TriggerByte(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    x.RightTrigger = TriggerByte(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    x.ThumbLX = axis(SDL_CONTROLLER_AXIS_LEFTX);
    x.ThumbLY = UpwardAxis(axis(SDL_CONTROLLER_AXIS_LEFTY));
    x.ThumbRX = axis(SDL_CONTROLLER_AXIS_RIGHTX);
    x.ThumbRY = UpwardAxis(axis(SDL_CONTROLLER_AXIS_RIGHTY));
    // Set only on this path; a plain joystick leaves the x reading unfilled.
    reading.xStateRead = true;
}

// A joystick without a controller mapping: its axes in order X, Y, Z, Rx, Ry, Rz and the two
// sliders, its first four hats and first 32 buttons.
void ReadJoystick(SDL_Joystick* joystick, PadReading& reading) {
    DirectPadState& direct = reading.direct;
    int32_t* const axes[] = {&direct.X,  &direct.Y,  &direct.Z,         &direct.Rx,
                             &direct.Ry, &direct.Rz, &direct.Slider[0], &direct.Slider[1]};
    // Extra axes, hats and buttons beyond the slots are ignored, and slots without a counterpart
    // keep their NoPad values.
    const int axisCount = std::min<int>(SDL_JoystickNumAxes(joystick), std::size(axes));
    for (int i = 0; i < axisCount; ++i) {
        *axes[i] = ScaleAxis(SDL_JoystickGetAxis(joystick, i));
    }
    const int hatCount = std::min<int>(SDL_JoystickNumHats(joystick), direct.POV.size());
    for (int i = 0; i < hatCount; ++i) {
        direct.POV[static_cast<size_t>(i)] = HatAngle(SDL_JoystickGetHat(joystick, i));
    }
    const int buttonCount = std::min<int>(SDL_JoystickNumButtons(joystick), direct.Buttons.size());
    for (int i = 0; i < buttonCount; ++i) {
        direct.Buttons[static_cast<size_t>(i)] = SDL_JoystickGetButton(joystick, i);
    }
}

void ApplyDeadZone(DirectPadState& direct, double share) {
    // For example, a share of 0.2 gives a limit of 200, so any axis between -199 and 199 reads 0;
    // the sliders are left untouched.
    const int limit = static_cast<int>(share * kAxisFull);
    for (int32_t* value : {&direct.X, &direct.Y, &direct.Z, &direct.Rx, &direct.Ry, &direct.Rz}) {
        if (std::abs(*value) < limit) {
            *value = 0;
        }
    }
}

bool HatPoints(int angle, int from, int to) {
    return angle >= from && angle <= to;
}

// Runs after the dead zone, so a stick sets a direction bit as soon as it leaves the zone. A
// diagonal hat sets two bits; for example, 4500 sets both up and right, while -1 sets none.
uint32_t DigitalBits(const DirectPadState& direct) {
    const int hat = direct.POV[0];
    uint32_t bits = 0;
    if (direct.Y > 0 || HatPoints(hat, 13500, 22500)) {
        bits |= PadBitDown;
    }
    if (direct.X < 0 || HatPoints(hat, 22500, 31500)) {
        bits |= PadBitLeft;
    }
    if (direct.X > 0 || HatPoints(hat, 4500, 13500)) {
        bits |= PadBitRight;
    }
    if (direct.Y < 0 || HatPoints(hat, 0, 4500) || HatPoints(hat, 31500, 36000)) {
        bits |= PadBitUp;
    }
    // Bits run out after 28 buttons.
    for (size_t i = 0; i < 28; ++i) {
        if (direct.Buttons[i] != 0) {
            bits |= PadBitButton1 << i;
        }
    }
    return bits;
}

PadReading NoPad() {
    PadReading reading;
    // -1 is what HatAngle gives a centred hat, so a reading without a pad shows every hat centred.
    reading.direct.POV.fill(-1);
    return reading;
}

class SdlInputDevice final : public InputDevice {
public:
    // The hint is set before the subsystem starts so that it covers it. If pads cannot start,
    // events are still started so that keyboard, mouse and window events reach the watch. The
    // snapshot is taken before the watch is added.
    SdlInputDevice() {
        // The sampler decides itself whether the pad counts while the window is inactive.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        padsAvailable_ = InitSdlSubsystem(SDL_INIT_GAMECONTROLLER);
        if (!padsAvailable_) {
            LogWrite(std::string("Input: no joypads: ") + SDL_GetError() + "\n");
            InitSdlSubsystem(SDL_INIT_EVENTS);
        }
        TakeCurrentState();
        SDL_AddEventWatch(&SdlInputDevice::Watch, this);
    }

    bool IsWindowActive() override { return focused_; }

    // Values outside 0 to 1 are clamped.
    void SetPadDeadZone(double share) override { deadZone_ = std::clamp(share, 0.0, 1.0); }

    PadReading ReadPad() override {
        if (!padsAvailable_) {
            return NoPad();
        }
        // Pads are polled rather than followed by events, so SDL's joystick state is refreshed on
        // each read.
        SDL_JoystickUpdate();
        OpenFirstPad();
        PadReading reading = NoPad();
        if (controller_ != nullptr) {
            ReadController(controller_, reading);
        } else if (joystick_ != nullptr) {
            ReadJoystick(joystick_, reading);
        } else {
            return reading;
        }
        reading.type = padType_;
        // Order matters: the dead zone is applied before the digital bits are derived from the
        // same axes.
        ApplyDeadZone(reading.direct, deadZone_);
        reading.bits = DigitalBits(reading.direct);
        return reading;
    }

    void ReadKeyboard(KeyTable& keys) override { keys = keys_; }

    // Buttons and the window point come from the event watch; only the mapping to the screen is
    // done here, with the size the caller gives.
    MouseReading ReadMouse(int screenWidth, int screenHeight) override {
        MouseReading reading;
        reading.buttons = mouseButtons_;
        const WindowSizes sizes = MouseWindowSizes();
        if (!sizes.Usable()) {
            // No window to map through: window points are screen pixels.
            reading.x = mouseX_;
            reading.y = mouseY_;
            return reading;
        }
        const ScreenPoint point = sizes.ToScreen(mouseX_, mouseY_, screenWidth, screenHeight);
        reading.x = point.x;
        reading.y = point.y;
        return reading;
    }

    int TakeWheelRotation() override {
        // Wheel steps add up between calls, and each take empties them.
        const int rotation = wheel_;
        wheel_ = 0;
        return rotation;
    }

    bool IsCursorShown() override { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

    void ShowCursor(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

    void SetMousePosition(int x, int y, int screenWidth, int screenHeight) override {
        SDL_Window* window = MouseWindow();
        if (window == nullptr) {
            return;
        }
        // Screen pixels are mapped into window points before the cursor is moved.
        const ScreenPoint point = ScreenPointInSdlWindow(window, x, y, screenWidth, screenHeight);
        SDL_WarpMouseInWindow(window, point.x, point.y);
    }

    PadIdentity DescribePad() override {
        PadIdentity pad;
        // Describes device 0 by index, whether or not ReadPad has opened it.
        if (!padsAvailable_ || SDL_NumJoysticks() < 1) {
            return pad;
        }
        pad.connected = true;
        if (const char* name = SDL_JoystickNameForIndex(0)) {
            pad.name = name;
        }
        pad.type = PadTypeOf(SDL_GameControllerTypeForIndex(0));
        return pad;
    }

    // The fingers of every touch device, device by device.
    int CountTouchPoints() override {
        int count = 0;
        for (int d = 0; d < SDL_GetNumTouchDevices(); ++d) {
            // A negative finger count is taken as 0.
            count += std::max(0, SDL_GetNumTouchFingers(SDL_GetTouchDevice(d)));
        }
        return count;
    }

    bool GetTouchPoint(int index, int screenWidth, int screenHeight, TouchPoint& point) override {
        // The index runs across devices in order. For example, with 2 fingers on the first device
        // and 3 on the second, index 3 is finger 1 of the second; a negative index finds nothing.
        for (int d = 0; d < SDL_GetNumTouchDevices() && index >= 0; ++d) {
            const SDL_TouchID device = SDL_GetTouchDevice(d);
            const int fingers = std::max(0, SDL_GetNumTouchFingers(device));
            if (index >= fingers) {
                index -= fingers;
                continue;
            }
            const SDL_Finger* finger = SDL_GetTouchFinger(device, index);
            if (finger == nullptr) {
                return false;
            }
            point = FingerOnScreen(*finger, screenWidth, screenHeight);
            return true;
        }
        return false;
    }

private:
    // Called by SDL for every event as it is queued, real or pushed.
    static int SDLCALL Watch(void* self, SDL_Event* event) {
        // The return value is not used to filter events; the event goes on to the queue either
        // way.
        static_cast<SdlInputDevice*>(self)->Follow(*event);
        return 0;
    }

    void Follow(const SDL_Event& event) {
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Scancodes without a game key code give 0 and are ignored.
            if (const int code = KeyCodeFromScancode(event.key.keysym.scancode); code != 0) {
                keys_[static_cast<size_t>(code)] = event.type == SDL_KEYDOWN ? 1 : 0;
            }
            break;
        case SDL_MOUSEMOTION:
            // The debug window beside the game takes its own clicks; the game does not see them.
            if (IsModelessDialogWindow(event.motion.windowID)) {
                break;
            }
            MoveMouse(event.motion.windowID, event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (IsModelessDialogWindow(event.button.windowID)) {
                break;
            }
            MoveMouse(event.button.windowID, event.button.x, event.button.y);
            SetMouseButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL:
            if (IsModelessDialogWindow(event.wheel.windowID)) {
                break;
            }
            // Flipped wheels report reversed values, which are negated here so the sum follows the
            // physical direction.
            wheel_ +=
                event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                focused_ = true;
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                focused_ = false;
            }
            break;
        default:
            break;
        }
    }

    // What is already down when the device is made; events keep it current from then on.
    void TakeCurrentState() {
        // Focus is taken as whether any window holds the keyboard.
        focused_ = SDL_GetKeyboardFocus() != nullptr;
        int count = 0;
        const Uint8* down = SDL_GetKeyboardState(&count);
        for (int scancode = 0; down != nullptr && scancode < count; ++scancode) {
            if (const int code = KeyCodeFromScancode(scancode); code != 0 && down[scancode] != 0) {
                keys_[static_cast<size_t>(code)] = 1;
            }
        }
        const Uint32 buttons = SDL_GetMouseState(&mouseX_, &mouseY_);
        // Only the three buttons with bits in the game's mask are taken.
        for (Uint8 button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE}) {
            SetMouseButton(button, (buttons & SDL_BUTTON(button)) != 0);
        }
        if (SDL_Window* window = SDL_GetMouseFocus()) {
            mouseWindowId_ = SDL_GetWindowID(window);
        }
    }

    void MoveMouse(Uint32 windowId, int x, int y) {
        mouseWindowId_ = windowId;
        mouseX_ = x;
        mouseY_ = y;
    }

    // Buttons other than left, right and middle map to no bit and change nothing.
    void SetMouseButton(Uint8 button, bool down) {
        uint32_t bit = 0;
        if (button == SDL_BUTTON_LEFT) {
            bit = MouseButtonLeft;
        } else if (button == SDL_BUTTON_RIGHT) {
            bit = MouseButtonRight;
        } else if (button == SDL_BUTTON_MIDDLE) {
            bit = MouseButtonMiddle;
        }
        // Sets or clears just that button's bit.
        mouseButtons_ = down ? (mouseButtons_ | bit) : (mouseButtons_ & ~bit);
    }

    // The sizes of the window that points are mapped through; all 0 without a window.
    struct WindowSizes {
        int width = 0;
        int height = 0;
        int drawableWidth = 0;
        int drawableHeight = 0;

        // Only the drawable size is checked; the window size is checked again in
        // WindowPointToScreen.
        bool Usable() const { return drawableWidth > 0 && drawableHeight > 0; }
        ScreenPoint ToScreen(int x, int y, int screenWidth, int screenHeight) const {
            return WindowPointToScreen(x, y, width, height, drawableWidth, drawableHeight,
                                       screenWidth, screenHeight);
        }
    };

    WindowSizes MouseWindowSizes() const {
        WindowSizes sizes;
        if (SDL_Window* window = MouseWindow()) {
            SDL_GetWindowSize(window, &sizes.width, &sizes.height);
            SDL_GL_GetDrawableSize(window, &sizes.drawableWidth, &sizes.drawableHeight);
        }
        return sizes;
    }

    // SDL gives a finger's place as a share of the window's size.
    TouchPoint FingerOnScreen(const SDL_Finger& finger, int screenWidth, int screenHeight) const {
        TouchPoint point;
        point.id = finger.id;
        const WindowSizes sizes = MouseWindowSizes();
        if (!sizes.Usable()) {
            // With no window, the shares are taken directly of the screen.
            point.x = static_cast<int>(std::floor(finger.x * screenWidth));
            point.y = static_cast<int>(std::floor(finger.y * screenHeight));
            return point;
        }
        // Shares are turned into window points, then mapped like a mouse point.
        const ScreenPoint onScreen = sizes.ToScreen(
            static_cast<int>(std::floor(finger.x * sizes.width)),
            static_cast<int>(std::floor(finger.y * sizes.height)), screenWidth, screenHeight);
        point.x = onScreen.x;
        point.y = onScreen.y;
        return point;
    }

    // The window the cursor was last reported in, else the one drawing with OpenGL.
    SDL_Window* MouseWindow() const {
        // An ID of 0, or one whose window has been closed, finds no window.
        if (SDL_Window* window = SDL_GetWindowFromID(mouseWindowId_)) {
            return window;
        }
        return SDL_GL_GetCurrentWindow();
    }

    // Joypad 1 is the first pad SDL lists; it stays pad 1 until it is unplugged.
    void OpenFirstPad() {
        // Unplugged pads are closed first, so a pad plugged in later can become pad 1.
        if (controller_ != nullptr && SDL_GameControllerGetAttached(controller_) == SDL_FALSE) {
            SDL_GameControllerClose(controller_);
            controller_ = nullptr;
        }
        if (joystick_ != nullptr && SDL_JoystickGetAttached(joystick_) == SDL_FALSE) {
            SDL_JoystickClose(joystick_);
            joystick_ = nullptr;
        }
        if (controller_ != nullptr || joystick_ != nullptr || SDL_NumJoysticks() < 1) {
            return;
        }
        // The type is taken before opening; a pad with a controller mapping is opened as a
        // controller, and any other as a plain joystick.
        padType_ = PadTypeOf(SDL_GameControllerTypeForIndex(0));
        if (SDL_IsGameController(0) == SDL_TRUE) {
            controller_ = SDL_GameControllerOpen(0);
        } else {
            joystick_ = SDL_JoystickOpen(0);
        }
    }

    // Set in the constructor; when false, ReadPad returns no pad and DescribePad reports none.
    bool padsAvailable_ = false;
    bool focused_ = false;
    // Indexed by game key code, 1 while held; written by the event watch and copied out by
    // ReadKeyboard.
    KeyTable keys_{};
    // 0 until the cursor is reported in a window; MouseWindow then falls back to the OpenGL
    // window.
    Uint32 mouseWindowId_ = 0;
    int mouseX_ = 0;
    int mouseY_ = 0;
    uint32_t mouseButtons_ = 0;
    // Wheel steps summed since the last TakeWheelRotation.
    int wheel_ = 0;
    // Share of full deflection, kept within 0 to 1.
    double deadZone_ = 0.0;
    // At most one of controller_ and joystick_ is open; both refer to SDL's device 0 at the time
    // it was opened.
    SDL_GameController* controller_ = nullptr;
    SDL_Joystick* joystick_ = nullptr;
    int32_t padType_ = PadTypeOther;
};

} // namespace

InputDevice& SystemInputDevice() {
    // Kept for the process: SDL may call its event watch until the very end.
    static SdlInputDevice* const device = new SdlInputDevice();
    return *device;
}

} // namespace platform
