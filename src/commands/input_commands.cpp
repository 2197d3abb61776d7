// The key-input command: stores the input the player gives, sampled at once or after a wait for a
// new press. The basic buttons and directions, the keyboard, the joypad buttons and the mouse are
// read; the analog sticks, the hat switch and touch points store nothing yet.

#include "commands/commands.h"
#include "interpreter/command_table.h"
#include "interpreter/interpreter_state.h"
#include "interpreter/operands.h"
#include "shell/key_config.h"
#include "shell/shell_state.h"
#include "variables/variable_store.h"
#include "variables/variables_state.h"

#include <optional>

namespace {

constexpr int32_t WaitBit = 0x80;
constexpr int32_t SingleCodeBit = 0x1000;
constexpr int32_t BasicDevice = 0, KeyboardDevice = 1, PadDevice = 2, MouseDevice = 3;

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

int32_t CodeToTest(EventInterpreter& context, const EventCommand& command) {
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
        return GetPressedKeyCode(false, waiting, context.LastKeyboardKey,
                                 CodeToTest(context, command));
    case PadDevice:
        return GetPressedPadCode(false, waiting, context.LastPadCode, CodeToTest(context, command));
    case MouseDevice:
        return MouseResult(input, option, waiting);
    default:
        return std::nullopt;
    }
}

void WaitForKeyInput(EventInterpreter& context) {
    // Keys typed into a text entry are not key input.
    if (shellState().appState.GameLoadedThisFrame ||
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

bool KeyInputCommand(EventInterpreter& context, const EventCommand& command) {
    const int32_t option = InputArg(command, 2);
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
    SetKeyInputWait(&WaitForKeyInput);
}
