// The key-input command: stores the input the player gives, sampled at once or after a wait for a
// new press: the basic buttons and directions, the keyboard, the joypad buttons, the mouse, the
// analog sticks and triggers, the hat switch and touch points.

#include "commands/commands.h"
#include "interpreter/command_table.h"
#include "interpreter/interpreter_state.h"
#include "interpreter/operands.h"
#include "platform/input/input.h"
#include "shell/key_config.h"
#include "shell/shell_state.h"
#include "variables/variable_store.h"
#include "variables/variables_state.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int32_t WaitBit = 0x80;
constexpr int32_t SingleCodeBit = 0x1000;
constexpr int32_t BasicDevice = 0, KeyboardDevice = 1, PadDevice = 2, MouseDevice = 3,
                  AnalogDevice = 4, HatDevice = 5, TouchDevice = 6;

int32_t InputArg(const EventCommand& command, size_t index) {
    return index < command.arguments.size() ? command.arguments[index] : 0;
}

int32_t Device(int32_t option) {
    return (option >> 8) & 0xF;
}

bool Bit(int32_t option, int32_t value) {
    return (option & value) != 0;
}

// System values 59 and 60 (1 = on): the decide or cancel repeat pulse also ends a wait, and that
// button held holds back the repeat-based results tested after it.
constexpr VariableId DecideRepeatsValue = 9000059;
constexpr VariableId CancelRepeatsValue = 9000060;

struct ButtonRepeats {
    bool decide = false;
    bool cancel = false;
};

ButtonRepeats ButtonRepeatsNow() {
    VariableStore& store = variablesState().variableStore;
    return {GetVariable(store, DecideRepeatsValue) == 1,
            GetVariable(store, CancelRepeatsValue) == 1};
}

// Sampled: what is held; waiting: what is newly pressed (or repeats while held). Sets blocked
// when a held button holds back the repeat-based results after it.
int32_t BasicButtonsResult(const InputState& input, int32_t option, bool waiting,
                           const ButtonRepeats& repeats, bool& blocked) {
    if (Bit(option, 0x10)) {
        const bool pressed =
            waiting ? input.decideNew != 0 || (repeats.decide && input.decideRepeat != 0)
                    : input.decideHeld != 0;
        if (pressed) {
            return 10;
        }
        blocked = repeats.decide && input.decideHeld != 0;
    }
    if (Bit(option, 0x20)) {
        const bool pressed = waiting ? input.cancelNew != 0 ||
                                           (repeats.cancel && !blocked && input.cancelRepeat != 0)
                                     : input.cancelHeld != 0;
        if (pressed) {
            return 11;
        }
        blocked = blocked || (repeats.cancel && input.cancelHeld != 0);
    }
    if (Bit(option, 0x40) && (waiting ? input.subNew : input.subHeld) != 0) {
        return 12;
    }
    return 0;
}

int32_t OneDirection(uint8_t held, uint8_t pressed, const InputState& input, bool waiting,
                     bool blocked, int32_t number) {
    if (!waiting) {
        return held != 0 ? number : 0;
    }
    return pressed != 0 || (held != 0 && input.fourWayRepeat != 0 && !blocked) ? number : 0;
}

int32_t BasicDirectionResult(const InputState& input, int32_t option, bool waiting, bool blocked) {
    const auto repeated = [blocked](int32_t value) { return blocked ? 0 : value; };
    switch (option & 0xF) {
    case 1:
        return waiting ? repeated(input.fourWayRepeat) : input.fourWay;
    case 2:
        return waiting ? repeated(input.eightWayRepeat) : input.eightWay;
    case 3:
        return OneDirection(input.up, input.upNew, input, waiting, blocked, 8);
    case 4:
        return OneDirection(input.down, input.downNew, input, waiting, blocked, 2);
    case 5:
        return OneDirection(input.left, input.leftNew, input, waiting, blocked, 4);
    case 6:
        return OneDirection(input.right, input.rightNew, input, waiting, blocked, 6);
    case 7:
        return waiting ? repeated(input.verticalRepeat) : input.vertical;
    case 8:
        return waiting ? repeated(input.horizontalRepeat) : input.horizontal;
    default:
        return 0;
    }
}

int32_t MouseResult(const InputState& input, int32_t option, bool waiting) {
    switch (option & 0xF) {
    case 0:
        if (Bit(option, 0x10) && (waiting ? input.mouseLeftNew : input.mouseLeftHeld) != 0) {
            return 20;
        }
        if (Bit(option, 0x20) && (waiting ? input.mouseRightNew : input.mouseRightHeld) != 0) {
            return 21;
        }
        if (Bit(option, 0x40) && (waiting ? input.mouseMiddleNew : input.mouseMiddleHeld) != 0) {
            return 22;
        }
        return 0;
    case 1:
        return input.mouseX;
    case 2:
        return input.mouseY;
    case 3:
        return input.mouseWheel;
    default:
        return 0;
    }
}

// Sticks as up/down and left/right axes, their angle and distance, the triggers, Z and the raw
// axes.
int32_t AnalogResult(const InputState& input, int32_t option) {
    switch (option & 0xF) {
    case 1:
        return input.leftStickY;
    case 2:
        return input.leftStickX;
    case 3:
        return StickAngle(input.leftStickX, input.leftStickY);
    case 4:
        return StickDistance(input.leftStickX, input.leftStickY);
    case 5:
        return input.rightStickY;
    case 6:
        return input.rightStickX;
    case 7:
        return StickAngle(input.rightStickX, input.rightStickY);
    case 8:
        return StickDistance(input.rightStickX, input.rightStickY);
    case 9:
        return input.leftTrigger;
    case 10:
        return input.rightTrigger;
    case 11:
        return input.padZ;
    case 12:
        return input.rawRx;
    case 13:
        return input.rawRy;
    case 14:
        return input.rawRz;
    default:
        return 0;
    }
}

// The hat's angle in hundredths of a degree as keypad numbers; 0 while it is centred.
int32_t HatResult(const InputState& input, int32_t option) {
    const int32_t raw = input.hatRawAngle;
    if (raw == -1) {
        return 0;
    }
    const bool up = (raw >= 0 && raw <= 4500) || raw >= 31500;
    const bool down = raw >= 13500 && raw <= 22500;
    const bool left = raw >= 22500 && raw <= 31500;
    const bool right = raw >= 4500 && raw <= 13500;
    switch (option & 0xF) {
    case 1:
        switch (input.hatResolvedAngle) {
        case 0:
            return 8;
        case 9000:
            return 6;
        case 18000:
            return 2;
        case 27000:
            return 4;
        default:
            return 0;
        }
    case 2:
        switch (raw) {
        case 0:
            return 8;
        case 4500:
            return 9;
        case 9000:
            return 6;
        case 13500:
            return 3;
        case 18000:
            return 2;
        case 22500:
            return 1;
        case 27000:
            return 4;
        case 31500:
            return 7;
        default:
            return 0;
        }
    case 3:
        return up ? 8 : 0;
    case 4:
        return down ? 2 : 0;
    case 5:
        return left ? 4 : 0;
    case 6:
        return right ? 6 : 0;
    case 7:
        return down ? 2 : up ? 8 : 0;
    case 8:
        return left ? 4 : right ? 6 : 0;
    default:
        return 0;
    }
}

// A touch point in game pixels, or its identifier; -1 for a point that is not there.
int32_t TouchResult(EventInterpreter& context, const EventCommand& command, int32_t option) {
    const int32_t number = ResolveOperand(context, InputArg(command, 3));
    platform::InputDevice& device = CurrentInputDevice();
    const ShellGlobals& shell = shellState().shell;
    platform::TouchPoint point;
    if (number < 0 || number >= device.CountTouchPoints() ||
        !device.GetTouchPoint(number, shell.ScreenWidth, shell.ScreenHeight, point)) {
        return -1;
    }
    const int32_t scale = std::max(1, shell.WindowScale);
    switch (option & 0xF) {
    case 1:
        return std::clamp(point.x / scale, 0, shell.ScreenWidth / scale);
    case 2:
        return std::clamp(point.y / scale, 0, shell.ScreenHeight / scale);
    case 3: {
        // The identifier as the game's integers hold it; its magnitude wraps like theirs.
        const auto id = static_cast<uint32_t>(point.id);
        return static_cast<int32_t>(static_cast<int32_t>(id) < 0 ? 0u - id : id);
    }
    default:
        return -1;
    }
}

// Resolved once when the command starts: a variable that changes during the wait, or a random
// operand, does not change the key being waited for.
int32_t ResolveCodeToTest(EventInterpreter& context, const EventCommand& command) {
    return Bit(InputArg(command, 2), SingleCodeBit) && command.arguments.size() >= 4
               ? ResolveOperand(context, command.arguments[3])
               : 0;
}

// Evaluates the command once; a device not read yet gives no result.
std::optional<int32_t> KeyInputResult(EventInterpreter& context, const EventCommand& command,
                                      bool waiting) {
    const InputState& input = shellState().input;
    const int32_t option = InputArg(command, 2);
    switch (Device(option)) {
    case BasicDevice: {
        bool blocked = false;
        const int32_t buttons =
            BasicButtonsResult(input, option, waiting, ButtonRepeatsNow(), blocked);
        if (buttons != 0) {
            return buttons;
        }
        return BasicDirectionResult(input, option, waiting, blocked);
    }
    case KeyboardDevice:
        return GetPressedKeyCode(false, waiting, context.LastKeyboardKey, context.CodeToTest);
    case PadDevice:
        return GetPressedPadCode(false, waiting, context.LastPadCode, context.CodeToTest);
    case MouseDevice:
        return MouseResult(input, option, waiting);
    case AnalogDevice:
        return AnalogResult(input, option);
    case HatDevice:
        return HatResult(input, option);
    case TouchDevice:
        return TouchResult(context, command, option);
    default:
        return std::nullopt;
    }
}

} // namespace

void WaitForKeyInput(EventInterpreter& context) {
    // Keys typed into a text entry are not key input.
    if (interpreterState().interpreterRun.GameLoadedThisFrame ||
        interpreterState().interpreter.TextEntryResult == 1) {
        return;
    }
    const bool waiting = context.KeyWait;
    const int32_t line = waiting ? context.Line - 1 : context.Line;
    if (context.CommandList == nullptr || line < 0 ||
        line >= static_cast<int32_t>(context.CommandList->size())) {
        context.KeyWait = false;
        return;
    }
    const EventCommand& command = (*context.CommandList)[static_cast<size_t>(line)];
    const std::optional<int32_t> result = KeyInputResult(context, command, waiting);
    if (!waiting) {
        if (result) {
            StoreVariable(context, InputArg(command, 1), *result);
        }
        return;
    }
    if (!result) {
        context.KeyWait = false; // a device that is not read would wait for ever
    } else if (*result != 0) {
        StoreVariable(context, InputArg(command, 1), *result);
        context.KeyWait = false;
    }
}

namespace {

bool KeyInputCommand(EventInterpreter& context, const EventCommand& command) {
    const int32_t option = InputArg(command, 2);
    context.CodeToTest = ResolveCodeToTest(context, command);
    if (!Bit(option, WaitBit)) {
        WaitForKeyInput(context);
        return true;
    }
    context.KeyWait = true;
    if (Device(option) == KeyboardDevice) {
        GetPressedKeyCode(true, false, context.LastKeyboardKey, 0);
    } else if (Device(option) == PadDevice) {
        context.LastPadCode = GetPressedPadCode(false, false, context.LastPadCode, 0);
    }
    return true;
}

} // namespace

void RegisterInputCommands() {
    RegisterCommand(CommandCode::KeyInputCommand, [](EventInterpreter& context,
                                                     EventCommand& command) {
        return KeyInputCommand(context, command) ? CommandResult::Finished : CommandResult::Again;
    });
}
