#pragma once
// The text renderer inside the message window, the choice window and every text picture. The
// owner assigns `text`, the origin and its flags, and runs passes: a layout pass walks the whole
// text and records per-line metrics; a draw pass walks it again from the start and draws as far as
// the typing position allows, stopping at a running pause or key wait. A draw pass starts from the
// start of the text, or takes up the last draw pass where it was when nothing it depends on has
// changed since (the draws before that point are repeated as they were), so that typing a long
// page costs no more per frame than a short one. Between passes only the owner moves the typing
// position, the pause frames and the key wait. The renderer owns no image or font handle. Main
// thread only.
//
// Units: pen positions and raw widths are pixels of the font at its cache size; font sizes, line
// widths, tops and heights are logical pixels (raw × 2 / s2).

#include "platform/gl/color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Renderer;
}

struct TypingResume;

// Where the next draw pass may take up the last one, and what it drew before that point (kept by
// the text walk). A copied renderer starts without one and walks its next pass from the start.
class TypingResumePoint {
public:
    TypingResumePoint();
    ~TypingResumePoint();
    TypingResumePoint(const TypingResumePoint&);
    TypingResumePoint& operator=(const TypingResumePoint&);
    TypingResumePoint(TypingResumePoint&&) noexcept;
    TypingResumePoint& operator=(TypingResumePoint&&) noexcept;
    // Made on first use.
    TypingResume& Get();
    // The next draw pass starts from the start of the text.
    void Forget();

private:
    std::unique_ptr<TypingResume> resume_;
};

// Typing position that shows the whole text.
constexpr double ShowWholeText = 1000000.0;
// The highest typing position an owner advances to.
constexpr double TypingPositionLimit = 50000000.0;

// What constructing a renderer takes from the running game at that moment.
struct TextRendererStart {
    int32_t rubySize = 10;
};

// What constructing a renderer does beyond its own fields: reads the running game's ruby size and
// sets the default font type (34) and thickness (5). An owner that builds its renderer later than
// it is constructed itself calls this at its own construction and hands the result over then.
TextRendererStart BeginTextRenderer();

struct TextRenderer {
    // Constructs the renderer; reads the ruby size of the running game and sets the default font
    // type and thickness.
    TextRenderer();
    // Constructs the renderer from what BeginTextRenderer read earlier, touching nothing outside.
    explicit TextRenderer(const TextRendererStart& start);

    std::string workText;
    // What the owner wants shown; a pass that finds it changed starts the text over.
    std::string text;
    std::string laidOutText;
    float originX = 0;
    float originY = 0;
    int32_t penX = 0;
    int32_t penY = 0;
    int32_t line = 0;
    int32_t position = 0;
    int32_t textColourRow = 0;
    int32_t fontSize = 24;
    int32_t edgeWidth = 0;
    // Typing units per 30 frame steps.
    double typingSpeed = 240.0;
    double typingPosition = 0;
    double previousTypingPosition = 0;
    uint8_t showAll = 0;
    std::vector<int32_t> lineWidths;
    std::vector<int32_t> lineTops;
    std::vector<int32_t> lineHeights;
    std::vector<int32_t> lineRawWidths;
    int32_t fontSlot = 0;
    // Choice line spacing, no key waits, empty lines without height.
    uint8_t choiceMode = 0;
    uint8_t keyWaitActive = 0;
    uint8_t autoClose = 0;
    int32_t pausePosition = 0;
    int32_t pauseFrames = 0;
    int32_t keyWaitPosition = 0;
    int32_t widestLine = 0;
    int32_t widestRawLine = 0;
    // Bytes walked that are not typing units.
    int32_t extraBytes = 0;
    int32_t s2 = 0;
    uint8_t colourTableStale = 1;
    int32_t edgeColourRow = -1;
    int32_t shadowColourRow = -1;
    std::vector<platform::Color> colourTable;
    // 1: the owner draws with nearest-neighbour filtering.
    int32_t nearestFilter = 0;
    int32_t rubySize = 10;
    int32_t sourceMapEvent = -1;
    int32_t sourceCommonEvent = -1;
    int32_t sourceLine = -1;
    // In choice mode: the number of choice lines, which bounds the line heights list.
    int32_t choiceLineCount = 0;
    TypingResumePoint resumePoint;
};

// Starts the text over: laid-out text and work text = text, lists and gates cleared, the typing
// position at 0 (or the whole text with show all), the speed capped before the first speed block.
void ResetTextRenderer(TextRenderer& renderer);

// One pass. An empty text does nothing. Draw passes draw on the main screen when one is open.
void RenderText(TextRenderer& renderer, bool draw, double angle, double scaleX, double scaleY);
// As RenderText, drawing on the given renderer (null: lay out and gate only).
void RenderTextOn(TextRenderer& renderer, platform::Renderer* target, bool draw, double angle,
                  double scaleX, double scaleY);

// A layout pass; then the widest line and the bottom of the lowest line (0, 0 without lines).
void MeasureText(TextRenderer& renderer, int32_t& width, int32_t& height);

// The font size actually used for a requested size, by the screen magnification, the data format
// version and the platform's family (below 2 = the old family whose odd sizes are substituted).
int32_t AdjustFontSize(int32_t size, int32_t magnification, int32_t dataVersion,
                       int32_t platformId);
// The same with the running game's values.
int32_t AdjustFontSize(int32_t size);

// The colour of a row; black outside the table.
platform::Color GetTextColour(const TextRenderer& renderer, int32_t row);

// Records the current line's width, top and height (h).
void RecordLineMetrics(TextRenderer& renderer, int32_t lineHeight);

// Whether everything up to the end of the text has been typed.
bool FullyTyped(const TextRenderer& renderer);
// Advances typing by one frame as the windows do: nothing while a key wait or pause holds; the
// pause frames count down by the frame step.
void AdvanceTyping(TextRenderer& renderer, int32_t frameStep);
