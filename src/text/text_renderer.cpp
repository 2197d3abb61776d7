#include "text/text_renderer.h"

#include "data/database_access.h"
#include "data/game_data.h"
#include "platform/window/default_font.h"
#include "shell/shell_state.h"
#include "text/text_game_values.h"
#include "text/text_walk.h"
#include "text/window_target.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int32_t kColourType = 12;
// Byte sequence that opens a speed block in the work text; only its first occurrence is looked
// for.
constexpr std::string_view kSpeedBlockPrefix = "\x01\x06\x0C";

// Builds one colour per row of System database type 12 from items 0, 1 and 2, each raised to at
// least 0. A negative row count yields an empty table, and then GetTextColour answers black for
// every row.
void RebuildColourTable(TextRenderer& renderer) {
    const Database& database = gameData().SystemDatabase;
    const int32_t rows = std::max(GetDataCount(database, kColourType), 0);
    renderer.colourTable.clear();
    renderer.colourTable.reserve(static_cast<size_t>(rows));
    for (int32_t row = 0; row < rows; ++row) {
        const auto component = [&](int32_t item) {
            return std::max(GetDatabaseNumber(database, kColourType, row, item), 0);
        };
        renderer.colourTable.push_back(
            platform::MakeScreenColor(component(0), component(1), component(2)));
    }
}

} // namespace

// Reading the ruby size is the value returned; the default font type and thickness are set as a
// side effect of each call.
TextRendererStart BeginTextRenderer() {
    TextRendererStart start;
    start.rubySize = ReadTextGameValues().rubySize;
    platform::SetDefaultFontType(34);
    platform::SetDefaultFontThickness(5);
    return start;
}

TextRenderer::TextRenderer() : TextRenderer(BeginTextRenderer()) {}

TextRenderer::TextRenderer(const TextRendererStart& start) : rubySize(start.rubySize) {}

void ResetTextRenderer(TextRenderer& renderer) {
    // laidOutText is what RenderTextOn compares text against, so the next pass with the same text
    // does not reset again.
    renderer.laidOutText = renderer.text;
    renderer.lineWidths.clear();
    renderer.lineTops.clear();
    renderer.lineHeights.clear();
    renderer.widestLine = 0;
    renderer.widestRawLine = 0;
    // With show all, the typing position jumps to ShowWholeText and previousTypingPosition keeps
    // its old value.
    if (renderer.showAll == 0) {
        renderer.previousTypingPosition = 0;
        renderer.typingPosition = 0;
    } else {
        renderer.typingPosition = ShowWholeText;
    }
    renderer.workText = renderer.text;
    // The next draw pass then walks from the start of the new text rather than resuming.
    renderer.resumePoint.Forget();
    renderer.pausePosition = 0;
    renderer.pauseFrames = 0;
    renderer.keyWaitPosition = 0;
    renderer.extraBytes = 0;
    renderer.keyWaitActive = 0;
    renderer.autoClose = 0;
    // The typing cannot pass the first speed block within the first frame.
    const size_t speedBlock = renderer.workText.find(kSpeedBlockPrefix);
    if (speedBlock != std::string::npos) {
        const int32_t frameStep = std::max(shellState().shell.FrameStep, 1);
        // The cap makes one frame advance at most speedBlock + 1 units. Example: block at byte 10
        // and frame step 1 give a cap of 11 × 30 / 1 = 330, and 1 × 330 / 30 = 11. Frame step 2
        // gives 165, so the default speed of 240 drops to 165. The speed never falls below 1.
        const auto cap =
            static_cast<double>((static_cast<int64_t>(speedBlock) + 1) * 30 / frameStep);
        renderer.typingSpeed = std::max(1.0, std::min(renderer.typingSpeed, cap));
    }
    // Read again at each reset, so a change of the game's ruby size applies from the next new
    // text.
    renderer.rubySize = ReadTextGameValues().rubySize;
}

void RenderText(TextRenderer& renderer, bool draw, double angle, double scaleX, double scaleY) {
    RenderTextOn(renderer, WindowTarget(), draw, angle, scaleX, scaleY);
}

void RenderTextOn(TextRenderer& renderer, platform::Renderer* target, bool draw, double angle,
                  double scaleX, double scaleY) {
    if (renderer.text.empty()) {
        return;
    }
    // A changed text, or a work text that was never set, starts over before walking.
    if (renderer.text != renderer.laidOutText || renderer.workText.empty()) {
        ResetTextRenderer(renderer);
    }
    // The rebuild is lazy: the flag starts at 1, so the first pass builds the table, and setting
    // it to 1 again has the next pass rebuild.
    if (renderer.colourTableStale != 0) {
        renderer.colourTableStale = 0;
        RebuildColourTable(renderer);
    }
    TextWalk walk(renderer, target, draw, angle, scaleX, scaleY);
    walk.Run();
}

void MeasureText(TextRenderer& renderer, int32_t& width, int32_t& height) {
    // A layout pass with no target draws nothing and only fills the line lists.
    RenderTextOn(renderer, nullptr, false, 0, 1.0, 1.0);
    width = 0;
    height = 0;
    // RecordLineMetrics grows all lists together, so lineTops and lineHeights cover every index of
    // lineWidths. Example: top 30 with height 24 gives a bottom of 54.
    for (size_t line = 0; line < renderer.lineWidths.size(); ++line) {
        width = std::max(width, renderer.lineWidths[line]);
        height = std::max(height, renderer.lineTops[line] + renderer.lineHeights[line]);
    }
}

int32_t AdjustFontSize(int32_t size, int32_t magnification, int32_t dataVersion,
                       int32_t platformId) {
    // The old platform family has no glyphs at these sizes and takes the next smaller one.
    struct Substitute {
        int32_t from;
        int32_t to;
    };
    constexpr Substitute kSingle[] = {{8, 7},   {10, 9},  {11, 9}, {13, 12},
                                      {18, 17}, {22, 21}, {26, 25}};
    constexpr Substitute kDoubled[] = {{4, 3}, {5, 6}, {9, 8}, {11, 10}, {13, 12}};
    // Only the first matching entry applies, and only when platformId is below 2.
    const auto substitute = [&](const auto& table) {
        if (platformId < 2) {
            for (const Substitute& entry : table) {
                if (size == entry.from) {
                    size = entry.to;
                    break;
                }
            }
        }
    };
    // At single magnification, data below version 220 is clamped to 7..128 and newer data is only
    // raised to 4. The result is capped at 128 after substitution.
    if (magnification < 2) {
        if (dataVersion < 220) {
            size = std::max(std::min(size, 128), 7);
        } else {
            size = std::max(size, 4);
        }
        substitute(kSingle);
        return std::min(size, 128);
    }
    // When magnified, old data is capped at 80 and all data is floored at 2. The result is capped
    // to 128 / magnification, for example 64 at magnification 2.
    if (dataVersion < 220) {
        size = std::min(size, 80);
    }
    size = std::max(size, 2);
    substitute(kDoubled);
    return std::min(size, 128 / magnification);
}

int32_t AdjustFontSize(int32_t size) {
    // A window scale below 1 counts as 1, which takes the single-magnification path.
    return AdjustFontSize(size, std::max(shellState().shell.WindowScale, 1),
                          gameData().basicSettings.DataFormatVersion(), CurrentPlatformFamily);
}

platform::Color GetTextColour(const TextRenderer& renderer, int32_t row) {
    if (row < 0 || static_cast<size_t>(row) >= renderer.colourTable.size()) {
        return platform::MakeScreenColor(0, 0, 0);
    }
    return renderer.colourTable[static_cast<size_t>(row)];
}

void RecordLineMetrics(TextRenderer& renderer, int32_t lineHeight) {
    const auto needed = static_cast<size_t>(std::max(renderer.line, 0)) + 1;
    for (std::vector<int32_t>* list : {&renderer.lineWidths, &renderer.lineTops,
                                       &renderer.lineHeights, &renderer.lineRawWidths}) {
        if (list->size() < needed) {
            list->resize(needed, 0);
        }
    }
    const size_t line = needed - 1;
    // An s2 below 1 counts as 1, so the conversion never divides by zero. Example: raw 30 at s2 4
    // gives logical 15.
    const int32_t s2 = std::max(renderer.s2, 1);
    const int32_t width = renderer.penX * 2 / s2;
    // Width only grows within a line, and the raw width follows the logical one. Top and height
    // are overwritten on every call.
    if (renderer.lineWidths[line] < width) {
        renderer.lineWidths[line] = width;
        renderer.lineRawWidths[line] = renderer.penX;
        renderer.widestLine = std::max(renderer.widestLine, width);
        renderer.widestRawLine = std::max(renderer.widestRawLine, renderer.penX);
    }
    renderer.lineTops[line] = renderer.penY * 2 / s2;
    renderer.lineHeights[line] = lineHeight;
}

bool FullyTyped(const TextRenderer& renderer) {
    // The fractional typing position is truncated. extraBytes counts walked bytes that are not
    // typing units, so adding it lets the sum reach the work text's byte length.
    return static_cast<int64_t>(renderer.typingPosition) + renderer.extraBytes >=
           static_cast<int64_t>(renderer.workText.size());
}

void AdvanceTyping(TextRenderer& renderer, int32_t frameStep) {
    renderer.previousTypingPosition = renderer.typingPosition;
    // One frame advances frameStep × typingSpeed / 30 units; speed 240 at frame step 1 gives 8.
    // The pause is tested before its countdown, so the frame that brings it to 0 still types
    // nothing.
    if (renderer.keyWaitActive == 0 && renderer.pauseFrames <= 0) {
        renderer.typingPosition = std::min(
            TypingPositionLimit, renderer.typingPosition + frameStep * renderer.typingSpeed / 30.0);
    }
    if (renderer.pauseFrames >= 1) {
        renderer.pauseFrames -= frameStep;
    }
}
