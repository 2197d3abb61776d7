#include "demo_message.h"

#include "demo_commands.h"
#include "demo_sound.h"
#include "writer/event_command_writer.h"
#include "writer/image_file_writer.h"
#include "writer/scrambled_file_writer.h"

namespace {

using writer::Command;
using W = DemoWindowLayout;

// Choice cases name their choice as its index + 2.
constexpr int32_t kFirstChoiceCase = 2;
// Two choices; cancel picks the second (cancel bits = its case number).
constexpr int32_t kTwoChoicesCancelSecond = 2 | (3 << 4);

void FillBox(platform::RgbaImage& image, int x, int y, int w, int h, const uint8_t (&c)[3]) {
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            writer::SetPixel(image, column, row, c[0], c[1], c[2], 255);
        }
    }
}

// 3 x 3 cells: the four corners, the four edges and the middle, each one colour.
platform::RgbaImage WindowImage() {
    platform::RgbaImage image = writer::SolidImage(3 * W::Cell, 3 * W::Cell, 0, 0, 0, 0);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const bool corner = row != 1 && column != 1;
            const bool middle = row == 1 && column == 1;
            FillBox(image, column * W::Cell, row * W::Cell, W::Cell, W::Cell,
                    corner   ? W::Corner
                    : middle ? W::Fill
                             : W::Edge);
        }
    }
    return image;
}

// A light frame of 3 x 3 cells of 4 pixels, open in the middle, over the picked line.
platform::RgbaImage ChoiceCursorImage() {
    platform::RgbaImage image = writer::SolidImage(12, 12, 255, 255, 255, 160);
    for (int y = 4; y < 8; ++y) {
        for (int x = 4; x < 8; ++x) {
            writer::SetPixel(image, x, y, 255, 255, 255, 48);
        }
    }
    return image;
}

// Two frames of a downward arrow: the second one pixel lower, so that it bobs.
platform::RgbaImage ArrowImage() {
    const int s = W::ArrowSize;
    platform::RgbaImage image = writer::SolidImage(s, 2 * s, 0, 0, 0, 0);
    for (int frame = 0; frame < 2; ++frame) {
        for (int row = 0; row < s / 2; ++row) {
            for (int x = row; x < s - row; ++x) {
                writer::SetPixel(image, x, frame * s + 4 + frame + row, W::Arrow[0], W::Arrow[1],
                                 W::Arrow[2], 255);
            }
        }
    }
    return image;
}

// The lines of a choice's branch: set the answer variable, then the branch's end.
void AddAnswer(std::vector<EventCommand>& commands, int32_t choice) {
    commands.push_back(Command({DemoCode::ChoiceCase, kFirstChoiceCase + choice - 1}, 0));
    commands.push_back(DemoSetVariable(DemoAnswerVariable, choice, 1));
    commands.push_back(Command({0}, 1));
}

} // namespace

void WriteDemoWindowImages(const std::filesystem::path& dataFolder) {
    const std::filesystem::path folder = dataFolder / "SystemFile";
    writer::WriteFileBytes(folder / "Window.png", writer::WritePng(WindowImage(), true));
    writer::WriteFileBytes(folder / "ChoiceCursor.png",
                           writer::WritePng(ChoiceCursorImage(), true));
    writer::WriteFileBytes(folder / "Arrow.png", writer::WritePng(ArrowImage(), true));
}

EventCommand DemoOpenMessageFrame(int8_t indent) {
    return DemoShowWindowPicture(W::FramePicture, DemoWindowImages[1].file, W::MessageX,
                                 W::MessageY, W::MessageWidth, W::MessageHeight, indent);
}

EventCommand DemoCloseMessageFrame(int8_t indent) {
    return DemoErasePictures(W::FramePicture, W::FramePicture, 0, indent);
}

std::vector<EventCommand> DemoFramedMessage(const std::string& text, int8_t indent) {
    return {DemoOpenMessageFrame(indent), Command({DemoCode::Message}, indent, {text}),
            DemoCloseMessageFrame(indent)};
}

MapEventData DemoFortuneTeller(int32_t id, int32_t x, int32_t y) {
    MapEventData teller;
    teller.id = id;
    teller.name = "Fortune teller";
    teller.x = x;
    teller.y = y;
    EventPage& page = teller.pages[0];
    page.graphicFile = "CharaChip/Villager.png";
    page.commands = DemoChoiceSoundSettings(0);
    // Normal variable 0 counts the doors passed.
    page.commands.push_back(DemoOpenMessageFrame(0));
    page.commands.push_back(Command(
        {DemoCode::Message}, 0, {"You went through \\v[0] doors.\nShall I read your fortune?"}));
    page.commands.push_back(
        Command({DemoCode::Choices, kTwoChoicesCancelSecond}, 0, {"Yes, please", "No, thanks"}));
    AddAnswer(page.commands, 1);
    AddAnswer(page.commands, 2);
    page.commands.push_back(Command({DemoCode::BranchEnd}, 0));
    page.commands.push_back(DemoCloseMessageFrame(0));
    page.commands.push_back(Command({0}, 0));
    return teller;
}
