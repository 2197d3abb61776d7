#include "demo_message.h"

#include "demo_sound.h"
#include "writer/event_command_writer.h"

namespace {

using writer::Command;

constexpr int32_t kMessageCommand = 101;
constexpr int32_t kChoicesCommand = 102;
constexpr int32_t kVariableOperation = 121;
constexpr int32_t kChoiceCase = 402;
constexpr int32_t kBranchEnd = 499;
// Choice cases name their choice as its index + 2.
constexpr int32_t kFirstChoiceCase = 2;
// Two choices; cancel picks the second (cancel bits = its case number).
constexpr int32_t kTwoChoicesCancelSecond = 2 | (3 << 4);

// The lines of a choice's branch: set the answer variable, then the branch's end.
void AddAnswer(std::vector<EventCommand>& commands, int32_t choice) {
    commands.push_back(Command({kChoiceCase, kFirstChoiceCase + choice - 1}, 0));
    commands.push_back(Command({kVariableOperation, DemoAnswerVariable, choice, 0, 0}, 1));
    commands.push_back(Command({0}, 1));
}

} // namespace

MapEventData DemoFortuneTeller(int32_t id, int32_t x, int32_t y) {
    MapEventData teller;
    teller.id = id;
    teller.name = "Fortune teller";
    teller.x = x;
    teller.y = y;
    EventPage& page = teller.pages[0];
    page.graphicFile = "CharaChip/Villager.png";
    // Normal variable 0 counts the doors passed.
    page.commands = {
        Command({kMessageCommand}, 0,
                {"You went through \\v[0] doors.\nShall I read your fortune?"}),
        Command({kChoicesCommand, kTwoChoicesCancelSecond}, 0, {"Yes, please", "No, thanks"})};
    const std::vector<EventCommand> sounds = DemoChoiceSoundSettings(0);
    page.commands.insert(page.commands.begin(), sounds.begin(), sounds.end());
    AddAnswer(page.commands, 1);
    AddAnswer(page.commands, 2);
    page.commands.push_back(Command({kBranchEnd}, 0));
    page.commands.push_back(Command({0}, 0));
    return teller;
}
