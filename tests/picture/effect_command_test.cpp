// The effect command's picture effects and screen-mask types run by the dispatcher: what each
// type stores on the pictures of a number range, and what each mask type does to the mask.

#include "interpreter/command_dispatcher.h"
#include "normal_variables.h"
#include "picture/picture_command_fixture.h"
#include "picture/picture_list.h"
#include "picture/picture_renderer.h"
#include "picture/picture_show.h"
#include "picture/picture_state.h"
#include "picture/screen_mask.h"
#include "writer/image_file_writer.h"
#include "writer/scrambled_file_writer.h"

#include <algorithm>
#include <map>

namespace {

// Code of the effect command. Run puts it in front of each row's arguments, and the picture
// command tests below dispatch the same code directly.
constexpr int32_t kEffect = 290;

// Option words: target kind in bits 0-3, effect type in bits 4-11.
constexpr int32_t PictureEffect(int32_t type) {
    // Kind 0 in the low bits selects pictures, so the word is only the shifted type. For example,
    // PictureEffect(23) is 368.
    return type << 4;
}
constexpr int32_t MaskType(int32_t type) {
    // Kind 3 selects the screen mask. For example, MaskType(5) is 3 + 80 = 83.
    return 3 | (type << 4);
}
// An effect colour from its three channels (each p ÷ 2 + 100, kept in 0..200).
constexpr int32_t Packed(int32_t red, int32_t green, int32_t blue) {
    // Red lands in bits 16-23, green in 8-15 and blue in 0-7. The fading flash row passes 50, -300
    // and 7, which give 50 ÷ 2 + 100 = 125, then -300 ÷ 2 + 100 = -50 kept at 0, then 7 ÷ 2 + 100
    // = 103 with integer division. That makes Packed(125, 0, 103) = 8192103.
    return red * 65536 + green * 256 + blue;
}
// The colour that parameters 0, 0, 0 give, since each channel is then 0 ÷ 2 + 100. The tint row's
// -60, 250, 0 give 70, 225 kept at 200, and 100.
constexpr int32_t kNeutral = Packed(100, 100, 100);

// One expected value: a pointer to an int32_t member of Picture, read through `picture.*member` in
// Check, paired with the value that member must hold.
struct Field {
    int32_t Picture::*member;
    int32_t value;
};

// The mask after a row: set cells -1 means there is no mask buffer.
struct MaskState {
    // Compared with ScreenMask::exists, which is 1 once a mask type has created the mask.
    int32_t exists = 0;
    std::vector<ScreenMaskEntry> entries;
    std::vector<std::string> names;
    // Expected size of the mask's image cache. Drawing m3.png once makes it 1, and type 0 empties
    // it again.
    size_t cachedImages = 0;
    int32_t setCells = -1;
};

// One table case, built by aggregate initialisation in this member order: what, commands, first,
// last, fields, filters, numbers, mask, layerMask, frameStep. A row that sets a later member has
// to spell out every member before it.
struct Row {
    const char* what;
    // Arguments after the code of effect commands run in turn; the last one is the one checked.
    std::vector<std::vector<int32_t>> commands;
    // The pictures that the last command reaches take the fields' values; the pictures outside
    // keep what they held before it.
    int32_t first = 0;
    // With first 0 and last -1 no picture counts as reached, so every field is only compared with
    // what it held before the last command.
    int32_t last = -1;
    std::vector<Field> fields;
    // Filter records of the pictures reached.
    std::vector<std::vector<int32_t>> filters = {};
    // The picture numbers left after the commands, in ascending order because they come from
    // ByNumber's map. Copies add 4 and 6; a move also drops 9.
    std::vector<int32_t> numbers = {1, 3, 5, 7, 9};
    MaskState mask = {};
    // Expected screen EffectSwitch. Mask type 9 sets it to 1 and type 10 clears it.
    int32_t layerMask = 0;
    // Copied into shell.FrameStep before the row runs. With step 2 the flash row's 5 frames become
    // 5 ÷ 2 = 2.
    int32_t frameStep = 1;
};

class EffectCommandTest : public PictureCommandFixture {
protected:
    // Points the data root at the temporary folder and sizes the shell to the fixture's screen
    // before writing the two images the rows load.
    void SetUp() override {
        PictureCommandFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so this check keeps the
        // rest from running on a window or screen that did not open.
        if (HasFatalFailure()) {
            return;
        }
        ctx().shell.DataRoot = folder_.WithSlash() + "Data/";
        ctx().shell.ScreenWidth = kWidth;
        ctx().shell.ScreenHeight = kHeight;
        // The 4 × 4 white image that ShowFive loads for every picture.
        WriteWhite("solid.png", 4);
        // The 8 × 8 mask image. The text "m\v[1].png" names it once V1 = 3, and drawing it touches
        // 8 × 8 = 64 cells.
        WriteWhite("m3.png", 8);
    }

    void WriteWhite(const std::string& name, int size) {
        writer::WriteFileBytes(
            folder_.Path() / "Data" / name,
            writer::WritePng(writer::SolidImage(size, size, 255, 255, 255), true));
    }

    // Pictures 1, 3, 5, 7 and 9 as images, each with opacity ten times its number.
    static void ShowFive() {
        // Picture 9 gets opacity 90, the value the copy and move rows expect on pictures 3 to 7.
        for (int32_t number : {1, 3, 5, 7, 9}) {
            PictureShowValues values;
            values.opacity = number * 10;
            ShowPictureRange(number, number, "solid.png", values, false);
        }
    }
    // Runs one effect command through the interpreter, so operands such as V0 are resolved as in
    // an event. The texts become the command's text, which the mask image types read as a file
    // name.
    static void Run(const std::vector<int32_t>& arguments, std::vector<std::string> texts) {
        std::vector<EventCommand> list =
            CommandList({Command(kEffect, arguments, 0, std::move(texts))});
        EventInterpreter context = ContextRunning(list);
        EXPECT_TRUE(ExecuteEventCommands(context));
    }
    // Copies the pictures keyed by number so before and after can be matched by number. With a
    // duplicate number, emplace keeps the first one.
    static std::map<int32_t, Picture> ByNumber() {
        std::map<int32_t, Picture> pictures;
        for (const Picture& picture : ctx().pictureList.pictures) {
            pictures.emplace(picture.number, picture);
        }
        return pictures;
    }
    // Counts the non-zero cells of the drawing's mask. An empty span means there is no mask buffer
    // and gives -1; a mask filled with 1 gives kWidth × kHeight = 3072.
    int32_t SetCells() const {
        const std::span<const uint8_t> cells = screen->Drawing().MaskCells();
        if (cells.empty()) {
            return -1;
        }
        return static_cast<int32_t>(
            std::count_if(cells.begin(), cells.end(), [](uint8_t cell) { return cell != 0; }));
    }

    void Check(const Row& row, const std::map<int32_t, Picture>& before) {
        const std::map<int32_t, Picture> after = ByNumber();
        std::vector<int32_t> numbers;
        for (const auto& [number, picture] : after) {
            numbers.push_back(number);
            // Pictures from first to last must hold the row's values; every other picture must
            // keep what it held before the last command.
            const bool reached = number >= row.first && number <= row.last;
            for (const Field& field : row.fields) {
                if (reached) {
                    EXPECT_EQ(picture.*field.member, field.value) << "picture " << number;
                } else if (before.contains(number)) {
                    EXPECT_EQ(picture.*field.member, before.at(number).*field.member)
                        << "picture " << number << " lies outside the range";
                }
            }
            if (reached) {
                EXPECT_EQ(picture.filters, row.filters) << "picture " << number;
            } else if (before.contains(number)) {
                EXPECT_EQ(picture.filters, before.at(number).filters) << "picture " << number;
            }
        }
        // This catches pictures that copies add and pictures that a move removes, which the field
        // checks alone would miss.
        EXPECT_EQ(numbers, row.numbers);
        const ScreenMask& mask = ctx().screenMask;
        EXPECT_EQ(mask.exists, row.mask.exists);
        EXPECT_EQ(mask.entries, row.mask.entries);
        EXPECT_EQ(mask.entryNames, row.mask.names);
        EXPECT_EQ(mask.imageCache.size(), row.mask.cachedImages);
        EXPECT_EQ(SetCells(), row.mask.setCells);
        // EffectSwitch is set to 0 before each row, so a layerMask of 0 checks that no command
        // changed it.
        EXPECT_EQ(ctx().activeGameState.screen.EffectSwitch, row.layerMask);
    }
};

// The variables let rows pass operands. The shift row reads V2 = 12 as frames, V0 = 7 and V1 = 3
// as the range and V3 = 40 as p1. The type 6 row reads V2 as x and V0 raw as the centring flag.
TEST_F(EffectCommandTest, PictureEffectsAndMaskTypes) {
    SetVar(V0, 7);
    SetVar(V1, 3);
    SetVar(V2, 12);
    SetVar(V3, 40);
    // A mask filled with 1 has 64 × 48 = 3072 set cells. Type 6 then draws the 8 × 8 image
    // inverted, clearing 64 of them.
    const int32_t all = kWidth * kHeight;
    // Arguments: option, frames, first, last, p1, p2, p3. Pictures 3 to 7 are reached when the
    // range is 7 .. 3 (either order).
    const Row rows[] = {
        {"fading flash: channels p ÷ 2 + 100 kept in 0..200",
         {{PictureEffect(0), 12, 7, 3, 50, -300, 7}},
         3,
         7,
         {{&Picture::fadeFlashColor, Packed(125, 0, 103)},
          {&Picture::fadeFlashFrames, 12},
          {&Picture::fadeFlashRemaining, 12}}},
        {"tint from the neutral tint shown now",
         {{PictureEffect(1), 0, 3, 7, -60, 250, 0}},
         3,
         7,
         {{&Picture::fromTint, kNeutral},
          {&Picture::tint, Packed(70, 200, 100)},
          {&Picture::tintFrames, 0},
          {&Picture::tintRemaining, 0}}},
        {"bits above the type are not part of it",
         {{PictureEffect(1) | (1 << 12), 0, 3, 7, 100, 0, 0}},
         3,
         7,
         {{&Picture::tint, Packed(150, 100, 100)}}},
        {"shift: range, frames and parameters are operands",
         {{PictureEffect(2), V2, V0, V1, V3, -8, 0}},
         3,
         7,
         {{&Picture::fromShiftX, 0},
          {&Picture::shiftX, 40},
          {&Picture::shiftY, -8},
          {&Picture::shiftFrames, 12},
          {&Picture::shiftRemaining, 12}}},
        {"shake: a period of at least 1",
         {{PictureEffect(3), 0, 3, 7, 6, 3, 4}},
         3,
         7,
         {{&Picture::shakeX, 6},
          {&Picture::shakeY, 3},
          {&Picture::shakeCount, 4},
          {&Picture::shakePeriod, 1},
          {&Picture::shakePhase, 2}}},
        {"centre zoom from 100 starts at the new centre",
         {{PictureEffect(4), 20, 3, 7, 16, 8, 200}},
         3,
         7,
         {{&Picture::fromCenterZoom, 100},
          {&Picture::fromZoomCenterX, 16},
          {&Picture::fromZoomCenterY, 8},
          {&Picture::zoomCenterX, 16},
          {&Picture::zoomCenterY, 8},
          {&Picture::centerZoom, 200},
          {&Picture::centerZoomFrames, 20},
          {&Picture::centerZoomRemaining, 20}}},
        {"colour cycle back and forth",
         {{PictureEffect(5), 30, 3, 7, 100, -100, 0}},
         3,
         7,
         {{&Picture::cycleColor, Packed(150, 50, 100)},
          {&Picture::cyclePeriod, 30},
          {&Picture::cycleCounter, 0},
          {&Picture::cycleMode, 0}}},
        {"colour cycle sawtooth",
         {{PictureEffect(6), 30, 3, 7, 100, -100, 0}},
         3,
         7,
         {{&Picture::cycleColor, Packed(150, 50, 100)}, {&Picture::cycleMode, 1}}},
        {"breathing",
         {{PictureEffect(7), 9, 3, 7, 5, 6, 7}},
         3,
         7,
         {{&Picture::breathX, 5},
          {&Picture::breathY, 6},
          {&Picture::breathPause, 7},
          {&Picture::breathPeriod, 9},
          {&Picture::breathPhase, 18}}},
        {"pattern animation, mode 0",
         {{PictureEffect(8), 3, 3, 7, 2, 4, 0}},
         3,
         7,
         {{&Picture::animFirstPattern, 2},
          {&Picture::animLastPattern, 4},
          {&Picture::animCountdown, 3},
          {&Picture::animInterval, 3},
          {&Picture::animMode, 0},
          {&Picture::animPattern, 2}}},
        {"pattern animation, mode 2",
         {{PictureEffect(10), 3, 3, 7, 2, 4, 0}},
         3,
         7,
         {{&Picture::animMode, 2}, {&Picture::animPattern, 2}}},
        {"axis shift",
         {{PictureEffect(11), 6, 3, 7, 12, -12, 0}},
         3,
         7,
         {{&Picture::fromAxisShiftX, 0},
          {&Picture::axisShiftX, 12},
          {&Picture::axisShiftY, -12},
          {&Picture::axisShiftFrames, 6},
          {&Picture::axisShiftRemaining, 6}}},
        {"extra zoom from 100",
         {{PictureEffect(12), 0, 3, 7, 150, 50, 0}},
         3,
         7,
         {{&Picture::fromExtraZoomX, 100},
          {&Picture::fromExtraZoomY, 100},
          {&Picture::extraZoomX, 150},
          {&Picture::extraZoomY, 50}}},
        {"extra angle",
         {{PictureEffect(13), 10, 3, 7, 900, 0, 0}},
         3,
         7,
         {{&Picture::fromExtraAngle, 0},
          {&Picture::extraAngle, 900},
          {&Picture::extraAngleFrames, 10}}},
        {"extra opacity",
         {{PictureEffect(14), 4, 3, 7, -128, 0, 0}},
         3,
         7,
         {{&Picture::extraOpacity, -128}, {&Picture::extraOpacityRemaining, 4}}},
        {"rising flash: a type above 15",
         {{PictureEffect(17), 8, 3, 7, 0, 200, -200}},
         3,
         7,
         {{&Picture::riseFlashColor, Packed(100, 200, 0)},
          {&Picture::riseFlashFrames, 8},
          {&Picture::riseFlashRemaining, 8},
          {&Picture::fadeFlashColor, 0}}},
        {"frames divided by the frame step",
         {{PictureEffect(0), 5, 3, 7, 0, 0, 0}},
         3,
         7,
         {{&Picture::fadeFlashFrames, 2}},
         {},
         {1, 3, 5, 7, 9},
         {},
         0,
         2},
        {"reset after a flash",
         {{PictureEffect(0), 12, 3, 7, 50, 50, 50}, {PictureEffect(25), 0, 3, 7, 0, 0, 0}},
         3,
         7,
         {{&Picture::fadeFlashColor, 0},
          {&Picture::fadeFlashFrames, 0},
          {&Picture::tint, kNeutral}}},
        {"copy picture 9 onto 7 .. 3",
         {{PictureEffect(15), 0, 7, 3, 9, 0, 0}},
         3,
         7,
         {{&Picture::opacity, 90}},
         {},
         {1, 3, 4, 5, 6, 7, 9}},
        {"move picture 9 onto 3 .. 7",
         {{PictureEffect(16), 0, 3, 7, 9, 0, 0}},
         3,
         7,
         {{&Picture::opacity, 90}},
         {},
         {1, 3, 4, 5, 6, 7}},
        {"blur filter: kind code − 21",
         {{PictureEffect(23), 0, 3, 7, 2, 0, 0}},
         3,
         7,
         {},
         {{2, 2, 0, 0, 0}}},
        {"levels filter: kind 5, frames last",
         {{PictureEffect(26), 6, 3, 7, 10, 200, 100}},
         3,
         7,
         {},
         {{5, 10, 200, 100, 6}}},
        {"filters dropped",
         {{PictureEffect(24), 0, 3, 7, 0, 0, 0}, {PictureEffect(27), 0, 3, 7, 0, 0, 0}},
         3,
         7,
         {{&Picture::filterImage, -1}}},

        // The screen mask.
        {"type 1: pictures 7 .. 3 use the mask",
         {{MaskType(1), 0, 7, 3}},
         3,
         7,
         {{&Picture::maskMode, 1}}},
        {"type 2: pictures 3 .. 7 stop using it",
         {{MaskType(1), 0, 1, 9}, {MaskType(2), 0, 3, 7}},
         3,
         7,
         {{&Picture::maskMode, 0}}},
        {"type 3 creates the mask filled with 0",
         {{MaskType(3), 0, 0, 0}},
         0,
         -1,
         {},
         {},
         {1, 3, 5, 7, 9},
         {1, {{FillEntryX, -1, 0}}, {""}, 0, 0}},
        {"type 4 fills with 1; only the last fill is kept",
         {{MaskType(4), 0, 0, 0}},
         0,
         -1,
         {},
         {},
         {1, 3, 5, 7, 9},
         {1, {{FillEntryX, -1, 1}}, {""}, 0, all}},
        {"type 5 draws a mask image centred, creating the mask",
         {{MaskType(5), 0, 0, 0, 10, 6, 1}},
         0,
         -1,
         {},
         {},
         {1, 3, 5, 7, 9},
         // (10 − 8 ÷ 2, 6 − 8 ÷ 2); the name "m\v[1].png" with V1 = 3.
         {1, {{FillEntryX, -1, 0}, {6, 2, 0}}, {"", "m3.png"}, 1, 64}},
        {"type 6 draws inverted; position operands, centring raw",
         {{MaskType(4), 0, 0, 0}, {MaskType(6), 0, 0, 0, V2, 6, V0}},
         0,
         -1,
         {},
         {},
         {1, 3, 5, 7, 9},
         // V0 as centring is 2000000, not 1: not centred.
         {1, {{FillEntryX, -1, 1}, {12, 6, 1}}, {"", "m3.png"}, 1, all - 64}},
        {"type 0: no picture uses the mask, which is cleared",
         {{MaskType(4), 0, 0, 0},
          {MaskType(5), 0, 0, 0, 10, 6, 1},
          {MaskType(1), 0, 1, 9},
          {MaskType(0), 0, 0, 0}},
         1,
         9,
         {{&Picture::maskMode, 0}},
         {},
         {1, 3, 5, 7, 9},
         {1, {{FillEntryX, -1, 0}}, {""}, 0, 0}},
        {"type 9: the tile layers use the mask, bits above the type ignored",
         {{MaskType(9) | (1 << 12), 0, 0, 0}},
         0,
         -1,
         {},
         {},
         {1, 3, 5, 7, 9},
         {},
         1},
        {"type 10: they stop", {{MaskType(9), 0, 0, 0}, {MaskType(10), 0, 0, 0}}, 0, -1, {}},
        {"type 11 does nothing",
         {{MaskType(1), 0, 1, 9}, {MaskType(11), 0, 3, 7}},
         3,
         7,
         {{&Picture::maskMode, 1}}},
    };
    // Each row starts from the same state: five pictures, a new empty mask, EffectSwitch 0 and the
    // row's frame step.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ClearPictureList(true);
        // Rebuilds the screen mask on the screen's drawing, so a mask or image cache from one row
        // does not carry into the next.
        ConstructScreenMask(ctx().screenMask, &screen->Drawing());
        ctx().activeGameState.screen.EffectSwitch = 0;
        ctx().shell.FrameStep = row.frameStep;
        ShowFive();
        std::map<int32_t, Picture> before;
        for (const std::vector<int32_t>& arguments : row.commands) {
            // Taken before each command, so after the loop it holds the state before the last
            // command, which Check uses for pictures outside the range.
            before = ByNumber();
            // Every command gets the same text; only the mask image types 5 and 6 read it.
            Run(arguments, {"m\\v[1].png"});
        }
        Check(row, before);
        // Puts the step back to 1 once the row is checked.
        ctx().shell.FrameStep = 1;
    }
}

} // namespace
