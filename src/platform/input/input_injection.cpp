/*
 * Builds SDL events by hand for keys, mouse, wheel, focus and text, and queues them with
 * SDL_PushEvent through Push, which first makes the system input device so that its event watch
 * sees each one. The text events also make the system text-entry kit first, so that its own watch
 * receives them. VirtualPad wraps an SDL virtual joystick: Attach attaches and opens it, the
 * setters write through the open handle, and the Native destructor closes the handle and detaches
 * the joystick.
 */
#include "platform/input/input_injection.h"

#include "platform/input/input.h"
#include "platform/input/text_entry.h"

#include <SDL.h>

namespace platform {
namespace {

bool Push(SDL_Event& event) {
    // The device must be watching before the event is queued.
    SystemInputDevice();
    // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error, so only a queued event counts as success.
    return SDL_PushEvent(&event) == 1;
}

// Any value other than exactly right or middle falls to the left button, including a combined mask
// such as 3.
Uint8 SdlButton(uint32_t button) {
    switch (button) {
    case MouseButtonRight:
        return SDL_BUTTON_RIGHT;
    case MouseButtonMiddle:
        return SDL_BUTTON_MIDDLE;
    default:
        return SDL_BUTTON_LEFT;
    }
}

// Only the eight exact multiples of 4500 from 0 to 31500 name a direction; -1 and any other
// number, such as 4501 or 36000, read as centred.
Uint8 HatBits(int angle) {
    switch (angle) {
    case 0:
        return SDL_HAT_UP;
    case 4500:
        return SDL_HAT_RIGHTUP;
    case 9000:
        return SDL_HAT_RIGHT;
    case 13500:
        return SDL_HAT_RIGHTDOWN;
    case 18000:
        return SDL_HAT_DOWN;
    case 22500:
        return SDL_HAT_LEFTDOWN;
    case 27000:
        return SDL_HAT_LEFT;
    case 31500:
        return SDL_HAT_LEFTUP;
    default:
        return SDL_HAT_CENTERED;
    }
}

} // namespace

bool PushKeyEvent(int keyCode, bool down) {
    const int scancode = ScancodeFromKeyCode(keyCode);
    // A code with no key, such as 0 or 300, is refused before anything is queued.
    if (scancode == 0) {
        return false;
    }
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    // The keycode comes from the current keyboard layout, as SDL fills it for a real press.
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    return Push(event);
}

bool PushMouseMotionEvent(int windowX, int windowY) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = windowX;
    event.motion.y = windowY;
    return Push(event);
}

bool PushMouseButtonEvent(uint32_t button, bool down, int windowX, int windowY) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SdlButton(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Each pushed press counts as a single click, never part of a double click.
    event.button.clicks = 1;
    event.button.x = windowX;
    event.button.y = windowY;
    return Push(event);
}

bool PushMouseWheelEvent(int notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    // Normal direction means wheel.y is not flipped, so positive notches stay away from the
    // player.
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return Push(event);
}

bool PushWindowFocusEvent(bool gained) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    return Push(event);
}

bool PushTextInputEvent(const std::string& text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The last byte of the zeroed buffer must stay zero to end the string, so text as long as the
    // buffer or longer is refused.
    if (text.size() >= sizeof(event.text.text)) {
        return false;
    }
    text.copy(event.text.text, text.size());
    SystemTextEntryKit();
    return Push(event);
}

// start and length count characters, not bytes; the text-entry kit turns them into byte offsets.
bool PushTextEditingEvent(const std::string& text, int start, int length) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    if (text.size() >= sizeof(event.edit.text)) {
        return false;
    }
    text.copy(event.edit.text, text.size());
    event.edit.start = start;
    event.edit.length = length;
    SystemTextEntryKit();
    return Push(event);
}

// deviceIndex is where Attach put the joystick (-1 when that failed); joystick is the handle
// Attach opened.
struct VirtualPad::Native {
    int deviceIndex = -1;
    SDL_Joystick* joystick = nullptr;

    ~Native() {
        // Device indices shift as pads come and go; the instance id stays.
        if (joystick != nullptr) {
            const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
            SDL_JoystickClose(joystick);
            // When the instance id is not found, the index from Attach is kept.
            for (int i = 0; i < SDL_NumJoysticks(); ++i) {
                if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                    deviceIndex = i;
                }
            }
        }
        // A failed open still has an index here, so that pad is detached as well.
        if (deviceIndex >= 0) {
            SDL_JoystickDetachVirtual(deviceIndex);
        }
    }
};

std::unique_ptr<VirtualPad> VirtualPad::Attach(bool gameController) {
    // The first call starts SDL's joypad support, which attaching a virtual joystick needs.
    SystemInputDevice();
    auto native = std::make_unique<Native>();
    if (gameController) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // Counts taken from SDL's game-controller enums, so axis and button numbers follow
        // VirtualPad's Axis and Button order.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Virtual game controller";
        native->deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
    } else {
        native->deviceIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 8, 16, 1);
    }
    if (native->deviceIndex < 0) {
        return nullptr;
    }
    // Setting values needs an open handle; the input device opens its own.
    native->joystick = SDL_JoystickOpen(native->deviceIndex);
    if (native->joystick == nullptr) {
        // Returning here destroys native, and its destructor detaches the pad again.
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<VirtualPad>(new VirtualPad(std::move(native)));
}

VirtualPad::VirtualPad(std::unique_ptr<Native> native) : native_(std::move(native)) {}

VirtualPad::~VirtualPad() = default;

void VirtualPad::SetAxis(int axis, int16_t value) {
    SDL_JoystickSetVirtualAxis(native_->joystick, axis, value);
}

void VirtualPad::SetButton(int button, bool down) {
    SDL_JoystickSetVirtualButton(native_->joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualPad::SetHat(int hat, int angle) {
    // The angle goes through HatBits, so an angle that is not a 4500 step sets the hat to centred.
    SDL_JoystickSetVirtualHat(native_->joystick, hat, HatBits(angle));
}

} // namespace platform
