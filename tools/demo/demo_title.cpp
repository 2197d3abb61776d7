#include "demo_title.h"

#include "demo_commands.h"
#include "demo_sound.h"
#include "writer/event_command_writer.h"
#include "writer/image_file_writer.h"
#include "writer/scrambled_file_writer.h"

#include <string>
#include <vector>

namespace {

using writer::Command;
using L = DemoTitleLayout;

constexpr int32_t kLoad = 1;

constexpr int32_t kCursorVariable = 2000011;
constexpr int32_t kKeyVariable = 2000012;
constexpr int32_t kStepVariable = 2000014;
// String variable 5 takes the answer of the file query.
constexpr int32_t kQueryText = 3000005;
// The string operation's "read a file" form answers the queries that start with "<<".
constexpr int32_t kQuery = 5 << 8;

// Key input: the basic device, the four-way direction and the decide button, waiting for a new
// press (a key still held from before the title, such as the decide that led back to it, picks
// nothing).
constexpr int32_t kFourWayAndDecide = 0x1 | 0x10 | 0x80;
constexpr int32_t kDown = 2, kUp = 8, kDecide = 10;

enum Pictures : int32_t { Back = 1, Name, NewGame, Continue, Quit, Cursor };

// The new game's first tile and its fade: tile (10, 8) of the field, captured and faded.
constexpr int32_t kFieldMap = 0, kStartX = 10, kStartY = 8;

constexpr int kCursorX = L::EntryX - L::HighlightMargin;
constexpr int CursorY(int entry) {
    return L::EntryY[entry] - L::HighlightMargin;
}

// A frame of the highlight colour, open inside.
platform::RgbaImage CursorImage() {
    const int w = L::EntryWidth + 2 * L::HighlightMargin;
    const int h = L::EntryHeight + 2 * L::HighlightMargin;
    const int b = L::HighlightBorder;
    platform::RgbaImage image = writer::SolidImage(w, h, 0, 0, 0, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (x < b || y < b || x >= w - b || y >= h - b) {
                writer::SetPixel(image, x, y, L::Highlight[0], L::Highlight[1], L::Highlight[2]);
            }
        }
    }
    return image;
}

// "Continue" is written greyed unless the save's file exists.
std::vector<EventCommand> ShowContinueEntry() {
    const std::string greyed = "\\c[" + std::to_string(L::GreyedColourRow) + "]";
    return {
        Command({DemoCode::StringOperation, kQueryText, kQuery, 0, 0}, 0,
                {std::string("<<GET_FILE_EXIST>>") + DemoSaveFile}),
        Command({DemoCode::StringBranch, 1, kQueryText}, 0, {"1"}),
        Command({DemoCode::ConditionCase, 1}, 0),
        DemoSetVariable(DemoTitleSaveVariable, 1, 1),
        DemoShowTextPicture(Continue, L::EntryText[1], L::EntryX, L::EntryY[1], 100, 1),
        Command({0}, 1),
        Command({DemoCode::ElseCase}, 0),
        DemoSetVariable(DemoTitleSaveVariable, 0, 1),
        DemoShowTextPicture(Continue, greyed + L::EntryText[1], L::EntryX, L::EntryY[1], 100, 1),
        Command({0}, 1),
        Command({DemoCode::BranchEnd}, 0)};
}

// The highlight goes to the entry the cursor variable names.
std::vector<EventCommand> MoveHighlight(int8_t indent) {
    std::vector<EventCommand> commands;
    for (int entry = 0; entry < 3; ++entry) {
        DemoAppend(commands, DemoWhen(kCursorVariable, entry,
                                      {DemoMovePicture(Cursor, kCursorX, CursorY(entry), 6, 255,
                                                       static_cast<int8_t>(indent + 1))},
                                      indent));
    }
    commands.push_back(DemoPlaySoundEffect(DemoCursorSound, indent));
    return commands;
}

// The cursor moves by the step round the three entries, through a copy so that each entry's
// branch sees the old value; then the highlight follows.
std::vector<EventCommand> StepCursor(int step) {
    std::vector<EventCommand> commands;
    for (int entry = 0; entry < 3; ++entry) {
        DemoAppend(commands, DemoWhen(kCursorVariable, entry,
                                      {DemoSetVariable(kStepVariable, (entry + step) % 3, 3)}, 2));
    }
    commands.push_back(DemoSetVariable(kCursorVariable, kStepVariable, 2));
    DemoAppend(commands, MoveHighlight(2));
    return commands;
}

// Decide on an entry: the pick is stored and the loop left; "Continue" without a save only
// buzzes.
std::vector<EventCommand> Decide() {
    std::vector<EventCommand> commands = DemoWhen(
        kCursorVariable, 0,
        {DemoSetVariable(DemoTitleChoiceVariable, 1, 4), Command({DemoCode::LoopBreak}, 4)}, 3);
    std::vector<EventCommand> load = DemoWhen(
        DemoTitleSaveVariable, 1,
        {DemoSetVariable(DemoTitleChoiceVariable, 2, 5), Command({DemoCode::LoopBreak}, 5)}, 4);
    load.push_back(DemoPlaySoundEffect(DemoBuzzerSound, 4));
    DemoAppend(commands, DemoWhen(kCursorVariable, 1, load, 3));
    DemoAppend(commands, DemoWhen(kCursorVariable, 2,
                                  {DemoSetVariable(DemoTitleChoiceVariable, 3, 4),
                                   Command({DemoCode::LoopBreak}, 4)},
                                  3));
    return commands;
}

// The menu loop: one new key press a turn; down and up move the highlight round the three
// entries, decide picks.
std::vector<EventCommand> MenuLoop() {
    std::vector<EventCommand> commands = {
        Command({DemoCode::Loop}),
        Command({DemoCode::KeyInput, kKeyVariable, kFourWayAndDecide}, 1)};
    DemoAppend(commands, DemoWhen(kKeyVariable, kDown, StepCursor(1), 1));
    DemoAppend(commands, DemoWhen(kKeyVariable, kUp, StepCursor(2), 1));
    std::vector<EventCommand> decide = {DemoPlaySoundEffect(DemoDecideSound, 2)};
    DemoAppend(decide, Decide());
    DemoAppend(commands, DemoWhen(kKeyVariable, kDecide, decide, 1));
    commands.push_back(Command({0}, 1));
    commands.push_back(Command({DemoCode::LoopEnd}));
    return commands;
}

} // namespace

void WriteDemoTitleImages(const std::filesystem::path& dataFolder) {
    const std::filesystem::path folder = dataFolder / "Picture";
    const auto write = [&](const char* name, const platform::RgbaImage& image) {
        writer::WriteFileBytes(folder / name, writer::WritePng(image, true));
    };
    write("TitleBack.png",
          writer::SolidImage(640, 480, L::Background[0], L::Background[1], L::Background[2]));
    write("TitleCursor.png", CursorImage());
}

CommonEvent DemoTitleEvent() {
    CommonEvent title;
    title.name = "Title";
    // Autorun while the choice variable equals 0.
    title.trigger = 2 << 4 | 1;
    title.conditionVariable = DemoTitleChoiceVariable;
    title.conditionValue = 0;

    std::vector<EventCommand>& c = title.commands;
    c = {DemoSetVariable(kCursorVariable, 0, 0),
         DemoShowPicture(Back, "Picture/TitleBack.png", 0, 0, 255, 0),
         DemoShowTextPicture(Name, L::Name, L::NameX, L::NameY, 300, 0),
         DemoShowTextPicture(NewGame, L::EntryText[0], L::EntryX, L::EntryY[0], 100, 0)};
    DemoAppend(c, ShowContinueEntry());
    c.push_back(DemoShowTextPicture(Quit, L::EntryText[2], L::EntryX, L::EntryY[2], 100, 0));
    c.push_back(DemoShowPicture(Cursor, "Picture/TitleCursor.png", kCursorX, CursorY(0), 255, 0));
    DemoAppend(c, MenuLoop());
    c.push_back(DemoErasePictures(Back, Cursor, 0, 0));
    // New game: the title's music fades out, a moment of silence, and the player is sent to the
    // field with a fade.
    DemoAppend(
        c,
        DemoWhen(
            DemoTitleChoiceVariable, 1,
            {DemoPlayMusic(-1, DemoNewGameFadeFrames, 1), DemoWait(DemoNewGameWaitFrames, 1),
             Command({DemoCode::Transfer, -1, kStartX, kStartY, kFieldMap, DemoTransferFade}, 1)},
            0));
    // Continue: the save puts the player where it was made. A load that comes back has failed and
    // changed nothing: the title starts again, with "Continue" greyed when the save is gone.
    DemoAppend(c, DemoWhen(DemoTitleChoiceVariable, 2,
                           {Command({DemoCode::SaveLoad, kLoad, DemoSaveSlot}, 1),
                            DemoSetVariable(DemoTitleChoiceVariable, 0, 1)},
                           0));
    DemoAppend(c, DemoWhen(DemoTitleChoiceVariable, 3, {Command({DemoCode::EndGame}, 1)}, 0));
    c.push_back(Command({0}));
    return title;
}
