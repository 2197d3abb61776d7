/*
 * Builds the event commands of the demo's events as integer words handed to writer::Command, with
 * an indent and, for some, one string argument. Each helper fills the word layout of one command
 * code. The picture helpers share one layout whose option word mixes the operation with a source
 * kind. DemoWhen puts a number branch, its condition case, the body, a closing empty line and the
 * branch end into one list, and DemoAppend joins such lists.
 */
#include "demo_commands.h"

#include "writer/event_command_writer.h"

namespace {

using writer::Command;

// Set in the fifth word by DemoAddToVariable; DemoSetVariable leaves that word 0, which makes it a
// plain assignment.
constexpr int32_t kAddAssignment = 1 << 8;
// Number branch operators; 0x10 marks the right side a literal.
constexpr int32_t kAtLeast = 1;
constexpr int32_t kEquals = 2;
constexpr int32_t kLiteral = 0x10;

// Picture operations, the source kinds in bits 4-7 and the range bit of the option word.
constexpr int32_t kShow = 0, kMove = 1, kErase = 2;
constexpr int32_t kTextSource = 2 << 4;
constexpr int32_t kWindowSource = 3 << 4;
constexpr int32_t kRange = 1 << 24;
constexpr int32_t kKeepColour = 0x646464;

} // namespace

// For example, DemoSetVariable(2000017, 1, 1) gives the words {121, 2000017, 1, 0, 0} at indent 1.
EventCommand DemoSetVariable(int32_t id, int32_t value, int8_t indent) {
    return Command({DemoCode::VariableOperation, id, value, 0, 0}, indent);
}

EventCommand DemoAddToVariable(int32_t id, int32_t value, int8_t indent) {
    return Command({DemoCode::VariableOperation, id, value, 0, kAddAssignment}, indent);
}

// After the code the words run: operation, number, frames, two size words, a 1, opacity, x, y,
// zoom, two zeros and the colour word. The file is the string argument.
EventCommand DemoShowPicture(int32_t number, const std::string& file, int32_t x, int32_t y,
                             int32_t opacity, int8_t indent) {
    return Command(
        {DemoCode::Picture, kShow, number, 0, 1, 1, 1, opacity, x, y, 100, 0, 0, kKeepColour},
        indent, {file});
}

// The operation word is kShow | kTextSource = 0x20, the opacity is fixed at 255, and the text goes
// in as the string.
EventCommand DemoShowTextPicture(int32_t number, const std::string& text, int32_t x, int32_t y,
                                 int32_t zoom, int8_t indent) {
    return Command({DemoCode::Picture, kShow | kTextSource, number, 0, 1, 1, 1, 255, x, y, zoom, 0,
                    0, kKeepColour},
                   indent, {text});
}

// Width and height go into the two size words, which the other show helpers set to 1.
EventCommand DemoShowWindowPicture(int32_t number, const std::string& file, int32_t x, int32_t y,
                                   int32_t width, int32_t height, int8_t indent) {
    return Command({DemoCode::Picture, kShow | kWindowSource, number, 0, width, height, 1, 255, x,
                    y, 100, 0, 0, kKeepColour},
                   indent, {file});
}

// A move takes no string, and its duration goes into the frames word.
EventCommand DemoMovePicture(int32_t number, int32_t x, int32_t y, int32_t frames, int32_t opacity,
                             int8_t indent) {
    return Command(
        {DemoCode::Picture, kMove, number, frames, 1, 1, 1, opacity, x, y, 100, 0, 0, kKeepColour},
        indent);
}

// The short word list puts `last` in the seventh word, and kRange makes first..last a range;
// DemoErasePictures(20, 20, 0, 1) erases picture 20 at once.
EventCommand DemoErasePictures(int32_t first, int32_t last, int32_t frames, int8_t indent) {
    return Command({DemoCode::Picture, kErase | kRange, first, frames, 0, 0, last}, indent);
}

std::vector<EventCommand> DemoWhen(int32_t variable, int32_t value, std::vector<EventCommand> body,
                                   int8_t indent, bool atLeast) {
    // The test word is 0x12 for "equals" and 0x11 for "at least", with the literal bit set in
    // both.
    const int32_t test = (atLeast ? kAtLeast : kEquals) | kLiteral;
    std::vector<EventCommand> commands = {
        Command({DemoCode::NumberBranch, 1, variable, value, test}, indent),
        Command({DemoCode::ConditionCase, 1}, indent)};
    DemoAppend(commands, body);
    // The empty code-0 line one level deeper ends the case's body before the branch end, as the
    // menu's and the teller's cases end.
    commands.push_back(Command({0}, static_cast<int8_t>(indent + 1)));
    commands.push_back(Command({DemoCode::BranchEnd}, indent));
    return commands;
}

EventCommand DemoWait(int32_t frames, int8_t indent) {
    return Command({DemoCode::Wait, frames}, indent);
}

void DemoAppend(std::vector<EventCommand>& to, const std::vector<EventCommand>& more) {
    to.insert(to.end(), more.begin(), more.end());
}
