// The automatic-input command presses buttons, keys and mouse buttons for the next input sample;
// the input-permission command switches buttons, directions, keys, the mouse and the pad on or off.
// Both only write the input record: the sampler reads the requests and the permissions.

#include "commands/commands.h"
#include "interpreter/command_table.h"
#include "interpreter/operands.h"
#include "shell/input_state.h"
#include "shell/shell_state.h"

#include <algorithm>

namespace {

constexpr int32_t KindBasic = 0;
constexpr int32_t KindKey = 1;
constexpr int32_t KindMouse = 2;
constexpr int32_t KindDevices = 1;

constexpr int32_t KeyCodeBase = 100;
constexpr int32_t KeyEntries = 256;
// Literally -1 in the command (not a variable holding it): every key.
constexpr int32_t AllKeys = -1;

// The bits of the basic buttons and directions in the option word.
struct ButtonBit {
    int32_t bit;
    InputButtonIndex button;
};
constexpr ButtonBit ButtonBits[] = {
    {0x01, ButtonDecide}, {0x02, ButtonCancel}, {0x04, ButtonSub}, {0x10, ButtonDown},
    {0x20, ButtonLeft},   {0x40, ButtonRight},  {0x80, ButtonUp},
};

int32_t SteeringKind(int32_t option) {
    return static_cast<int32_t>(static_cast<uint32_t>(option) >> 28);
}

// The key-table entry of a key-input code; codes outside 100..355 take the nearest end.
size_t KeyEntryOf(int32_t code) {
    return static_cast<size_t>(std::clamp<int64_t>(int64_t{code} - KeyCodeBase, 0, KeyEntries - 1));
}

void PressAutomatically(EventInterpreter& context, const EventCommand& command) {
    InputState& input = shellState().input;
    const int32_t option = command.arguments[1];
    switch (SteeringKind(option)) {
    case KindBasic:
        for (const ButtonBit& b : ButtonBits) {
            if ((option & b.bit) != 0) {
                input.autoButtons[b.button] = 1;
            }
        }
        break;
    case KindKey:
        input.autoKeyTable[KeyEntryOf(ResolveOperand(context, command.arguments[2]))] = 1;
        break;
    case KindMouse:
        if ((option & 0x1) != 0) {
            input.autoMouseLeft = 1;
        }
        if ((option & 0x2) != 0) {
            input.autoMouseRight = 1;
        }
        if ((option & 0x4) != 0) {
            input.autoMouseMiddle = 1;
        }
        if ((option & 0x8) != 0) {
            input.autoMouseX = ResolveOperand(context, command.arguments[2]);
            input.autoMouseY = ResolveOperand(context, command.arguments[3]);
        }
        if ((option & 0x10) != 0) {
            input.autoWheel = ResolveOperand(context, command.arguments[2]);
            input.autoWheelGiven = 1;
        }
        break;
    default:
        break;
    }
}

void SetDevicePermissions(EventInterpreter& context, const EventCommand& command) {
    InputState& input = shellState().input;
    const int32_t option = command.arguments[1];
    const uint8_t allowed = (option & 0x100) != 0 ? 0 : 1;
    switch (option & 0xF) {
    case 0:
        if (command.arguments[2] == AllKeys) {
            input.keyPermissions.fill(allowed);
        } else {
            input.keyPermissions[KeyEntryOf(ResolveOperand(context, command.arguments[2]))] =
                allowed;
        }
        break;
    case 1:
        input.mousePermission = allowed;
        break;
    case 2:
        input.padPermission = allowed;
        break;
    case 3:
        input.keyPermissions.fill(allowed);
        input.mousePermission = allowed;
        input.padPermission = allowed;
        break;
    default:
        break;
    }
}

void SetPermissions(EventInterpreter& context, const EventCommand& command) {
    InputState& input = shellState().input;
    const int32_t option = command.arguments[1];
    switch (SteeringKind(option)) {
    case KindBasic: {
        // Mode 1 lets the game read the button but not walk or start events by it.
        const int32_t mode = (option >> 8) & 0x3;
        for (const ButtonBit& b : ButtonBits) {
            if ((option & b.bit) != 0) {
                input.buttonPermissions[b.button] = mode <= 1 ? 1 : 0;
                input.walkingPermissions[b.button] = mode == 0 ? 1 : 0;
            }
        }
        break;
    }
    case KindDevices:
        SetDevicePermissions(context, command);
        break;
    default:
        break;
    }
}

} // namespace

void RegisterInputSteeringCommands() {
    RegisterCommand(
        CommandCode::AutoInputCommand,
        [](EventInterpreter& context, EventCommand& command) {
            PressAutomatically(context, command);
            return CommandResult::Next;
        },
        4);
    RegisterCommand(
        CommandCode::InputPermissionCommand,
        [](EventInterpreter& context, EventCommand& command) {
            SetPermissions(context, command);
            return CommandResult::Next;
        },
        3);
}
