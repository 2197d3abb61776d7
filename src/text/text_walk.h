#pragma once
// One pass of the text renderer over its work text: the gates of typing, pauses and key waits, the
// blocks, line breaks, the character advance, ruby, inline icons and images, and in draw passes
// their drawing. Built by RenderTextOn for one pass; it reads the running game's values once at
// its start. Every read of the text is bounded by its length, so damaged blocks end the walk
// rather than reading past it.

#include "text/text_game_values.h"
#include "text/text_renderer.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class Renderer;
}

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
    int32_t drawFilterSetting = 0;
    bool softwareRendering = false;
    TextGameValues game;
};

TextPassSettings CurrentTextPassSettings();

class TextWalk {
public:
    TextWalk(TextRenderer& renderer, platform::Renderer* target, bool draw, double angle,
             double scaleX, double scaleY);
    void Run();

private:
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
    int32_t FontHandle() const;
    int32_t AlignmentOffset() const;
    bool DrawCharacter(std::string_view character, int32_t font);
    int32_t DrawGlyphsAt(std::string_view text, int32_t font, double penX, double offsetY,
                         platform::Color colour);
    void Ruby();
    void Icon(bool nearest);
    void InlineImage(bool nearest);
    std::string CollectBracketText();
    void PlaceImage(int32_t image, int32_t width, int32_t height, bool nearest);
    void RestoreFilter();
    int32_t Margin(double size) const;
    void ReportGlyphFailure(std::string_view character) const;
    void ReportMissingImage(const std::string& name) const;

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
    int32_t antialias_ = 0;
    int32_t narrowing_ = 0;
    bool lineSpacingSet_ = false;
    int32_t lineSpacing_ = 0;
    int32_t alignment_ = 0;
    int32_t letterSpacing_ = 0;
    bool instant_ = false;
    int32_t itemCount_ = 0;
    int32_t iconSizePercent_ = 100;
    int32_t lineStartX_ = 0;
    int32_t shadowOffset_ = 0;
    int32_t lineSize_ = 0;
};
