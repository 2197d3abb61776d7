// The screen tone command run by the dispatcher: percentages to tone components, the time plus one
// frame, the flash colour raised by 255, from the bytes of the option word or from operands.

#include "interpreter/command_dispatcher.h"
#include "interpreter/interpreter_test.h"
#include "normal_variables.h"

#include <array>

namespace {

using ToneRgb = std::array<int16_t, 3>;

constexpr int32_t kScreenTone = 151;
constexpr int32_t kFlash = 1 << 24;

// The short form's option word: red, green and blue percentages in its low three bytes.
constexpr int32_t Percents(int32_t red, int32_t green, int32_t blue) {
    return red | (green << 8) | (blue << 16);
}

// What a row leaves in the state: a tone row moves the tone fields only, a flash row the flash
// fields only; the others keep the marks set before the command.
struct ToneState {
    ToneRgb toneStart;
    ToneRgb toneTarget;
    int16_t toneFrames;
    ToneRgb flashColour;
    int16_t flashFrames;
};

constexpr ToneRgb kToneNow{12, -34, 56};
constexpr ToneRgb kMark{7, 7, 7};
constexpr int16_t kMarkFrames = 9;

ToneState Tone(ToneRgb target, int16_t frames) {
    return {kToneNow, target, frames, kMark, kMarkFrames};
}
ToneState Flash(ToneRgb colour, int16_t frames) {
    return {kMark, kMark, kMarkFrames, colour, frames};
}

struct Row {
    const char* what;
    std::vector<int32_t> arguments; // after the code: option, time, then red, green, blue
    ToneState expected;
};

class ScreenToneCommandTest : public InterpreterTest {};

TEST_F(ScreenToneCommandTest, PercentagesTimeAndFlashColourInBothForms) {
    // Variables for the long form and for the time operand.
    SetVar(V0, -100);
    SetVar(V1, 1000);
    SetVar(V2, 29);
    // q = (p − 100) × 255 ÷ 100 truncated toward zero; frames = time + 1; flash = q + 255.
    const Row rows[] = {
        {"0 and 200 percent, time 0", {Percents(0, 200, 100), 0}, Tone({-255, 255, 0}, 1)},
        {"fractions truncate toward zero",
         {Percents(50, 33, 150), 59},
         Tone({-127, -170, 127}, 60)}, // -127.5, -170.85, 127.5
        {"flash at 100 percent is 255",
         {kFlash | Percents(100, 0, 200), 9},
         Flash({255, 0, 510}, 10)},
        {"flash truncates before adding 255",
         {kFlash | Percents(33, 255, 1), 0},
         Flash({85, 650, 3}, 1)}, // -170.85, 395.25, -252.45
        {"no time argument: padded to 0",
         {kFlash | Percents(100, 100, 100)},
         Flash({255, 255, 255}, 1)},
        {"long form: operands, the option's bytes ignored",
         {Percents(200, 200, 200), V2, V0, V1, 75},
         Tone({-510, 2295, -63}, 30)}, // -200 × 2.55, 900 × 2.55, -63.75; time 29
        {"long form flash",
         {kFlash | Percents(0, 0, 0), 4, 100, -100, 101},
         Flash({255, -255, 257}, 5)}, // 0, -510, 2.55
    };
    for (const Row& row : rows) {
        ScreenEffectSettings& screen = ctx().activeGameState.screen;
        screen.ToneNow = kToneNow;
        screen.ToneStart = screen.ToneTarget = screen.FlashColour = kMark;
        screen.ToneTimeLeft = screen.ToneDuration = kMarkFrames;
        screen.FlashTimeLeft = screen.FlashDuration = kMarkFrames;

        std::vector<EventCommand> list = CommandList({Command(kScreenTone, row.arguments)});
        EventInterpreter context = ContextRunning(list);
        EXPECT_TRUE(ExecuteEventCommands(context)) << row.what;

        const ToneState& e = row.expected;
        EXPECT_EQ(screen.ToneStart, e.toneStart) << row.what;
        EXPECT_EQ(screen.ToneTarget, e.toneTarget) << row.what;
        EXPECT_EQ(screen.ToneTimeLeft, e.toneFrames) << row.what;
        EXPECT_EQ(screen.ToneDuration, e.toneFrames) << row.what;
        EXPECT_EQ(screen.ToneNow, kToneNow) << row.what << ": the tone moves only as frames pass";
        EXPECT_EQ(screen.FlashColour, e.flashColour) << row.what;
        EXPECT_EQ(screen.FlashTimeLeft, e.flashFrames) << row.what;
        EXPECT_EQ(screen.FlashDuration, e.flashFrames) << row.what;
    }
}

} // namespace
