#include "demo_menu.h"

#include "demo_commands.h"
#include "demo_message.h"
#include "demo_sound.h"
#include "demo_title.h"
#include "writer/event_command_writer.h"

#include <string>
#include <vector>

namespace {

using writer::Command;

constexpr int32_t kSave = 0, kLoad = 1;

// Normal variable 16 takes the cancel key's sample.
constexpr int32_t kMenuKeyVariable = 2000016;
// Key input: the basic device, the cancel button, waiting for a new press.
constexpr int32_t kMenuCancelButton = 0x20 | 0x80;
// Four choices; cancel picks the fourth (cancel bits = its case number, index + 2).
constexpr int32_t kFourChoicesCancelLast = 4 | (5 << 4);

// Common-event triggers: the start kind in the low four bits, the comparison in the high four.
constexpr uint8_t kAutorunWhenEqual = 2 << 4 | 1;
constexpr uint8_t kParallelWhenEqual = 2 << 4 | 2;

// The lines of one entry's case: its body, then the case's end.
void AddCase(std::vector<EventCommand>& commands, int32_t entry, std::vector<EventCommand> body) {
    commands.push_back(Command({DemoCode::ChoiceCase, entry + 2}, 0));
    DemoAppend(commands, body);
    commands.push_back(Command({0}, 1));
}

} // namespace

CommonEvent DemoMenuKeyEvent() {
    CommonEvent watch;
    watch.name = "Menu key";
    // In parallel while the menu is closed; it waits for a new press of cancel, so the press that
    // closed the menu does not open it again.
    watch.trigger = kParallelWhenEqual;
    watch.conditionVariable = DemoMenuOpenVariable;
    watch.conditionValue = 0;
    watch.commands = {Command({DemoCode::KeyInput, kMenuKeyVariable, kMenuCancelButton})};
    // Not on the title.
    DemoAppend(watch.commands, DemoWhen(DemoTitleChoiceVariable, 1,
                                        {DemoSetVariable(DemoMenuOpenVariable, 1, 1)}, 0, true));
    watch.commands.push_back(Command({0}));
    return watch;
}

CommonEvent DemoMenuEvent() {
    CommonEvent menu;
    menu.name = "Menu";
    menu.trigger = kAutorunWhenEqual;
    menu.conditionVariable = DemoMenuOpenVariable;
    menu.conditionValue = 1;
    std::vector<EventCommand>& c = menu.commands;
    c = DemoChoiceSoundSettings(0);
    c.push_back(DemoPlaySoundEffect(DemoDecideSound, 0));
    c.push_back(
        Command({DemoCode::Choices, kFourChoicesCancelLast}, 0,
                {DemoMenuEntries[0], DemoMenuEntries[1], DemoMenuEntries[2], DemoMenuEntries[3]}));
    // Closed before anything is saved, so that a loaded save does not open the menu again.
    c.push_back(DemoSetVariable(DemoMenuOpenVariable, 0, 0));
    std::vector<EventCommand> save = {Command({DemoCode::SaveLoad, kSave, DemoSaveSlot}, 1)};
    DemoAppend(save, DemoFramedMessage("The game was saved.", 1));
    AddCase(c, 0, save);
    AddCase(c, 1, {Command({DemoCode::SaveLoad, kLoad, DemoSaveSlot}, 1)});
    AddCase(c, 2, {Command({DemoCode::ReturnToTitle}, 1)});
    AddCase(c, 3, {});
    c.push_back(Command({DemoCode::BranchEnd}, 0));
    c.push_back(Command({0}));
    return menu;
}
