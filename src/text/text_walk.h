#pragma once
// One pass of the text renderer over its work text: the gates of typing, pauses and key waits, the
// blocks, line breaks, the character advance, ruby, inline icons and images, and in draw passes
// their drawing. Built by RenderTextOn for one pass; it reads the running game's values once at
// its start. Every read of the text is bounded by its length, so damaged blocks end the walk
// rather than reading past it.

#include "text/glyph_services.h"
#include "text/text_game_values.h"
#include "text/text_renderer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Renderer;
enum class DrawFilter;
} // namespace platform

// The platform family that the font-size rule asks about; this runtime belongs to the modern one.
constexpr int32_t CurrentPlatformFamily = 2;

// The values of the game and the screen that a pass reads once at its start.
struct TextPassSettings {
    int32_t magnification = 1;
    int32_t screenWidth = 640;
    int32_t screenHeight = 480;
    int32_t tileSize = 32;
    int32_t dataVersion = 0;
    int32_t fontScalePercent = 100;
    // Setting bytes 0 (tile size), 10 (letter spacing), 11 and 12 (message and choice line
    // spacing), signed.
    int32_t tileSizeByte = 32;
    int32_t letterSpacing = 0;
    int32_t messageLineSpacing = 6;
    int32_t choiceLineSpacing = 6;
    bool softwareRendering = false;
    TextGameValues game;
    bool operator==(const TextPassSettings&) const = default;
};

TextPassSettings CurrentTextPassSettings();

// The pass's own blocks: what a pass sets for the characters after them and forgets at its end.
struct TextPassLocals {
    int32_t antialias = 0;
    int32_t narrowing = 0;
    bool lineSpacingSet = false;
    int32_t lineSpacing = 0;
    int32_t alignment = 0;
    bool instant = false;
    int32_t itemCount = 0;
    int32_t iconSizePercent = 100;
    int32_t lineStartX = 0;
    int32_t shadowOffset = 0;
    int32_t lineSize = 0;
};

// What a pass carries from one character to the next: the renderer's pen, font and colour, the
// pass's own blocks, and what the pass has done to the owner's fields.
struct TextWalkState {
    int32_t position = 0;
    int32_t textColourRow = 0;
    int32_t fontSlot = 0;
    int32_t edgeWidth = 0;
    int32_t fontSize = 0;
    int32_t edgeColourRow = -1;
    int32_t shadowColourRow = -1;
    int32_t penX = 0;
    int32_t penY = 0;
    int32_t line = 0;
    int32_t extraBytes = 0;
    TextPassLocals pass;
    // The typing position as the pass raised it; the last speed block's speed (0: none walked);
    // whether an auto-close block was walked.
    double typingPosition = 0;
    double typingSpeed = 0;
    bool autoClose = false;
};

// A glyph draw of a pass, its text kept in TypingResume::drawnText.
struct ResumedGlyph {
    GlyphDraw request;
    size_t textStart = 0;
    size_t textLength = 0;
};

// A font handle a pass used, and what it was asked for with.
struct FontUse {
    int32_t slot = 0;
    int32_t size = 0;
    int32_t thickness = 0;
    int32_t edge = 0;
    int32_t antialias = 0;
    int32_t handle = 0;
};

// The point where the last draw pass may be taken up. It holds while the text, the target, the
// placement, the settings, the colours and the fonts are those the pass saw, and while the typing
// position, pauses and key waits would let a pass from the start reach it: then a pass from the
// start would come there drawing the same glyphs, in the same state. Passes record only while
// every step can be repeated so: a reported failure, an icon, an inline image, an unfinished ruby
// or choice mode ends the recording, and the pass goes on as usual.
struct TypingResume {
    bool held = false;
    platform::Renderer* target = nullptr;
    double angle = 0;
    double scaleX = 1;
    double scaleY = 1;
    float originX = 0;
    float originY = 0;
    int32_t rubySize = 0;
    TextPassSettings settings;
    std::vector<platform::Color> colourTable;
    // The glyph draws, fonts and state up to the point; entries behind the counts are the last
    // pass's draws after it.
    std::vector<ResumedGlyph> draws;
    std::string drawnText;
    std::vector<FontUse> fonts;
    size_t drawCount = 0;
    size_t fontCount = 0;
    TextWalkState state;
};

class TextWalk {
public:
    TextWalk(TextRenderer& renderer, platform::Renderer* target, bool draw, double angle,
             double scaleX, double scaleY);
    void Run();

private:
    // Takes up the last pass at its resume point when that holds, drawing what it drew before;
    // else starts a new recording from the start. Only draw passes record.
    void StartOrResume();
    bool ResumeHolds(const TypingResume& resume) const;
    void SaveResumePoint();
    void RestoreState(const TextWalkState& state);
    void RecordFont(int32_t slot, int32_t size, int32_t thickness, int32_t edge, int32_t antialias,
                    int32_t handle);
    // Ends the recording of this pass; the resume point already saved stays.
    void StopRecording() { resume_ = nullptr; }

    // The bytes of the text from at, count long, cut at its end.
    std::string_view Bytes(int64_t at, int64_t count) const;
    int32_t ByteAt(int64_t at) const;
    // The stored value of `digits` base-64 digits at `at` (each digit + 14).
    int32_t Digits(int64_t at, int32_t digits) const;
    int32_t CharacterLength(int64_t at) const;
    void Skip(int32_t count);

    bool PassGates();
    void ApplyBlock(int64_t start);
    void PositionBlockTail();
    void LineBreak();
    int32_t SpacingTerm(int32_t settingByte) const;
    void Character(std::string_view character);
    int32_t FontHandle();
    int32_t AlignmentOffset() const;
    bool DrawCharacter(std::string_view character, int32_t font);
    int32_t DrawGlyphsAt(std::string_view text, int32_t font, double penX, double offsetY,
                         platform::Color colour);
    int32_t DrawAndRecord(const GlyphDraw& request);
    void Ruby();
    void Icon(bool nearest);
    void InlineImage(bool nearest);
    std::string CollectBracketText();
    void PlaceImage(int32_t image, int32_t width, int32_t height, bool nearest);
    void RestoreFilter(platform::DrawFilter before);
    int32_t Margin(double size) const;
    void ReportGlyphFailure(std::string_view character);
    void ReportMissingImage(const std::string& name);

    TextRenderer& r_;
    platform::Renderer* target_;
    const bool draw_;
    TextPassSettings settings_;
    double angle_ = 0;
    double sx_ = 1;
    double sy_ = 1;
    int32_t k_ = 2;
    int32_t s2_ = 2;
    // Pass-local state.
    TextPassLocals pass_;
    int32_t letterSpacing_ = 0;
    // What the pass did to the owner's fields that a resumed pass must do again.
    double speedSet_ = 0;
    bool autoCloseSet_ = false;
    // The record of this draw pass while it records; null otherwise.
    TypingResume* resume_ = nullptr;
};
