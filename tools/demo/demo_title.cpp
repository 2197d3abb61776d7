#include "demo_title.h"

#include "demo_sound.h"
#include "writer/event_command_writer.h"
#include "writer/image_file_writer.h"
#include "writer/scrambled_file_writer.h"

#include <array>
#include <string>
#include <vector>

namespace {

using writer::Command;
using L = DemoTitleLayout;

constexpr int32_t kTitleVariableOperation = 121;
constexpr int32_t kKeyInput = 123;
constexpr int32_t kTransfer = 130;
constexpr int32_t kPicture = 150;
constexpr int32_t kLoop = 170;
constexpr int32_t kLoopBreak = 171;
constexpr int32_t kWait = 180;
constexpr int32_t kBranch = 111;
constexpr int32_t kCase = 401;
constexpr int32_t kTitleBranchEnd = 499;
constexpr int32_t kLoopEnd = 498;

constexpr int32_t kCursorVariable = 2000011;
constexpr int32_t kKeyVariable = 2000012;

// Key input: the basic device, the four-way direction and the decide button, sampled.
constexpr int32_t kFourWayAndDecide = 0x1 | 0x10;
constexpr int32_t kDown = 2, kUp = 8, kDecide = 10;
// Number branch: "equal", the right side a literal.
constexpr int32_t kEqualsLiteral = 2 | 0x10;

// Picture operations and the range bit of the option word.
constexpr int32_t kShow = 0, kMove = 1, kErase = 2;
constexpr int32_t kRange = 1 << 24;
constexpr int32_t kKeepColour = 0x646464;

enum Pictures : int32_t { Back = 1, Logo, FieldEntry, CaveEntry, Cursor, CutIn = 10 };

constexpr int kCursorX = L::EntryX - L::HighlightMargin;
constexpr int CursorY(int entry) {
    return L::EntryY[entry] - L::HighlightMargin;
}

using TitleColour = std::array<uint8_t, 3>;

platform::RgbaImage Solid(int w, int h, const uint8_t (&c)[3]) {
    return writer::SolidImage(w, h, c[0], c[1], c[2], 255);
}

void Box(platform::RgbaImage& image, int x, int y, int w, int h, const TitleColour& c, uint8_t a) {
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            writer::SetPixel(image, column, row, c[0], c[1], c[2], a);
        }
    }
}

// A frame of the highlight colour, open inside.
platform::RgbaImage CursorImage() {
    const int w = L::EntryWidth + 2 * L::HighlightMargin;
    const int h = L::EntryHeight + 2 * L::HighlightMargin;
    const int b = L::HighlightBorder;
    platform::RgbaImage image = writer::SolidImage(w, h, 0, 0, 0, 0);
    const TitleColour c{L::Highlight[0], L::Highlight[1], L::Highlight[2]};
    Box(image, 0, 0, w, b, c, 255);
    Box(image, 0, h - b, w, b, c, 255);
    Box(image, 0, 0, b, h, c, 255);
    Box(image, w - b, 0, b, h, c, 255);
    return image;
}

// An entry button: its colour with a lighter bar inside, so that the two read as buttons.
platform::RgbaImage EntryImage(int entry) {
    platform::RgbaImage image = Solid(L::EntryWidth, L::EntryHeight, L::Entry[entry]);
    Box(image, 24, 12, L::EntryWidth - 48, 8, {230, 230, 230}, 255);
    return image;
}

platform::RgbaImage LogoImage() {
    platform::RgbaImage image = writer::SolidImage(320, 64, 0, 0, 0, 0);
    for (int stripe = 0; stripe < 8; ++stripe) {
        const auto shade = static_cast<uint8_t>(120 + stripe * 16);
        Box(image, 0, stripe * 8, 320 - stripe * 12, 6, {shade, shade, 255}, 255);
    }
    return image;
}

platform::RgbaImage CutInImage() {
    platform::RgbaImage image = Solid(L::CutInWidth, L::CutInHeight, L::CutIn);
    Box(image, 0, 8, L::CutInWidth, 6, {255, 255, 255}, 255);
    Box(image, 0, L::CutInHeight - 14, L::CutInWidth, 6, {255, 255, 255}, 255);
    return image;
}

// Show by position, anchored at the top-left corner, one cell, full size.
EventCommand ShowPicture(int32_t number, const std::string& file, int32_t x, int32_t y,
                         int32_t opacity = 255, int8_t indent = 0) {
    return Command({kPicture, kShow, number, 0, 1, 1, 1, opacity, x, y, 100, 0, 0, kKeepColour},
                   indent, {file});
}

EventCommand MovePicture(int32_t number, int32_t x, int32_t y, int32_t frames, int32_t opacity,
                         int8_t indent) {
    return Command(
        {kPicture, kMove, number, frames, 1, 1, 1, opacity, x, y, 100, 0, 0, kKeepColour}, indent);
}

EventCommand SetVariable(int32_t id, int32_t operand, int32_t plus, int8_t indent) {
    return Command({kTitleVariableOperation, id, operand, plus, 0}, indent);
}

// "When the key variable holds the value": the body, then the branch's end.
std::vector<EventCommand> WhenKey(int32_t value, std::vector<EventCommand> body, int8_t indent) {
    std::vector<EventCommand> commands = {
        Command({kBranch, 1, kKeyVariable, value, kEqualsLiteral}, indent),
        Command({kCase, 1}, indent)};
    commands.insert(commands.end(), body.begin(), body.end());
    commands.push_back(Command({0}, static_cast<int8_t>(indent + 1)));
    commands.push_back(Command({kTitleBranchEnd}, indent));
    return commands;
}

void Append(std::vector<EventCommand>& to, const std::vector<EventCommand>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// The menu loop: one key sample a frame (the wait ends the frame); down and up move the
// highlight, decide leaves.
std::vector<EventCommand> MenuLoop() {
    std::vector<EventCommand> commands = {Command({kLoop}),
                                          Command({kKeyInput, kKeyVariable, kFourWayAndDecide}, 1)};
    Append(commands, WhenKey(kDown,
                             {SetVariable(kCursorVariable, 1, 0, 2),
                              MovePicture(Cursor, kCursorX, CursorY(1), 6, 255, 2),
                              DemoPlaySoundEffect(DemoCursorSound, 2)},
                             1));
    Append(commands, WhenKey(kUp,
                             {SetVariable(kCursorVariable, 0, 0, 2),
                              MovePicture(Cursor, kCursorX, CursorY(0), 6, 255, 2),
                              DemoPlaySoundEffect(DemoCursorSound, 2)},
                             1));
    Append(commands, WhenKey(kDecide, {Command({kLoopBreak}, 2)}, 1));
    commands.push_back(Command({kWait, 1}, 1));
    commands.push_back(Command({0}, 1));
    commands.push_back(Command({kLoopEnd}));
    return commands;
}

} // namespace

void WriteDemoTitleImages(const std::filesystem::path& dataFolder) {
    const std::filesystem::path folder = dataFolder / "Picture";
    const auto write = [&](const char* name, const platform::RgbaImage& image) {
        writer::WriteFileBytes(folder / name, writer::WritePng(image, true));
    };
    write("TitleBack.png", Solid(640, 480, L::Background));
    write("TitleLogo.png", LogoImage());
    write("TitleField.png", EntryImage(0));
    write("TitleCave.png", EntryImage(1));
    write("TitleCursor.png", CursorImage());
    write("CutIn.png", CutInImage());
}

CommonEvent DemoTitleEvent() {
    CommonEvent title;
    title.name = "Title";
    // Autorun while the choice variable equals 0.
    title.trigger = 2 << 4 | 1;
    title.conditionVariable = DemoTitleChoiceVariable;
    title.conditionValue = 0;

    std::vector<EventCommand>& c = title.commands;
    c = {SetVariable(kCursorVariable, 0, 0, 0),
         ShowPicture(Back, "Picture/TitleBack.png", 0, 0),
         ShowPicture(Logo, "Picture/TitleLogo.png", 160, 100),
         ShowPicture(FieldEntry, "Picture/TitleField.png", L::EntryX, L::EntryY[0]),
         ShowPicture(CaveEntry, "Picture/TitleCave.png", L::EntryX, L::EntryY[1]),
         ShowPicture(Cursor, "Picture/TitleCursor.png", kCursorX, CursorY(0))};
    Append(c, MenuLoop());
    // The pick: 1 the field, 2 the cave.
    c.push_back(SetVariable(DemoTitleChoiceVariable, kCursorVariable, 1, 0));
    c.push_back(Command({kPicture, kErase | kRange, Back, 20, 0, 0, Cursor}));
    // The cut-in slides in from the left while it fades in, stays, then fades out on a delay:
    // the title's event ends at once and the player walks meanwhile.
    c.push_back(ShowPicture(CutIn, "Picture/CutIn.png", -L::CutInWidth, L::CutInY, 0));
    c.push_back(MovePicture(CutIn, L::CutInX, L::CutInY, 20, 255, 0));
    c.push_back(Command({kPicture, kErase, CutIn, 30, 240}));
    // The cave is reached last: the transfer ends what the event does in this frame.
    c.push_back(Command({kBranch, 1, kCursorVariable, 1, kEqualsLiteral}));
    c.push_back(Command({kCase, 1}));
    c.push_back(Command({kTransfer, -1, 1, 7, 1}, 1));
    c.push_back(Command({0}, 1));
    c.push_back(Command({kTitleBranchEnd}));
    c.push_back(Command({0}));
    return title;
}
