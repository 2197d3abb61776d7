/*
 * Walks the compiled text of a message or choice one UTF-8 character at a time, either laying it
 * out (recording line metrics) or drawing it, while control blocks that open with a 0x01 byte
 * change colour, font, pen position, typing gates and inline pictures. TextWalk rewrites the
 * position, pen, line, font and typing fields of a TextRenderer in place, and reads a settings
 * snapshot taken by CurrentTextPassSettings when it is built. A draw pass is gated by the typing
 * position: a one-byte character counts one unit and a longer one two, block bytes go into
 * extraBytes so they count none, and the walk returns where typing, a pause or a key wait stops
 * it. So that each frame need not walk from the start again, a draw pass records the glyph draws
 * and fonts it uses in a TypingResume held by TypingResumePoint. If nothing that shapes the output
 * has changed, the next pass replays those draws and restores the saved walk state; a layout pass
 * forgets the recording.
 */
#include "text/text_walk.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/game_data.h"
#include "game/running_game.h"
#include "platform/gl/renderer.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "text/glyph_services.h"
#include "text/icons.h"
#include "text/image_selector.h"
#include "text/text_state.h"
#include "text/window_target.h"
#include "variables/compiled_text.h"

#include <algorithm>
#include <cmath>

namespace {

// Pen positions stay far inside int32, so that doubling them and adding advances cannot overflow
// whatever numbers a damaged text carries.
constexpr int64_t kPenLimit = 1 << 28;

// Limits any pen value to plus or minus 2^28 before it is stored as int32.
int32_t ClampPen(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, -kPenLimit, kPenLimit));
}

// A drawn position or size times the scale of a text picture, whose zoom and place an event sets
// to any value: truncated, and kept far enough inside int32 that adding two cannot overflow.
int32_t ScaledPixels(double value) {
    // 2^30, so the sum of two clamped values stays below 2^31. The cast truncates toward zero, so
    // 12.9 becomes 12 and -12.9 becomes -12.
    constexpr double kLimit = 1 << 30;
    return static_cast<int32_t>(std::clamp(value, -kLimit, kLimit));
}

// Reads one signed byte of the basic settings, or the fallback when the settings hold fewer bytes
// than index + 1.
int32_t SettingByte(size_t index, int32_t fallback) {
    const std::vector<int8_t>& bytes = gameData().basicSettings.settingBytes;
    return index < bytes.size() ? bytes[index] : fallback;
}

// Not written by the compiler any more; read as the pen-x block it was.
constexpr int32_t kLegacyPenX = 28;

// Colour table row that ruby readings are drawn in; Ruby sets it while drawing and then restores
// the base row.
constexpr int32_t kRubyColourRow = 13;

// An image ready to draw: its handle and size.
struct TextImage {
    // -1 means the file could not be loaded; 0 means it loaded but the cache gave no usable
    // handle.
    int32_t handle = -1;
    int32_t width = 0;
    int32_t height = 0;
};

// The whole image of a file kept in the graphic cache; handle -1 when it cannot be loaded
// (reported by the loader) or there is no window target. The cache owns the handle.
TextImage CachedTextImage(const std::string& name) {
    platform::Renderer* renderer = WindowTarget();
    GraphicCache& cache = runningGame().graphicCache;
    // Width and height stay 0 on failure; InlineImage uses handle -1 to remember the file as
    // missing.
    if (renderer == nullptr || !LoadGraphic(cache, *renderer, 1, 1, 0, name)) {
        return {};
    }
    const std::vector<int32_t>& handles = GraphicHandlesOf(cache, GraphicEntryOf(cache, name));
    TextImage image;
    image.handle = handles.empty() ? 0 : handles.front();
    if (image.handle > 0) {
        renderer->GetImageSize(image.handle, image.width, image.height);
    }
    return image;
}

} // namespace

// Snapshot of shell and game values read once per pass; ResumeHolds compares two of them to decide
// whether a recording still matches.
TextPassSettings CurrentTextPassSettings() {
    const ShellState& shell = shellState();
    TextPassSettings settings;
    // Magnification is at least 1, so the divisions by it elsewhere never divide by zero.
    settings.magnification = std::max(shell.shell.WindowScale, 1);
    settings.screenWidth = shell.shell.ScreenWidth;
    settings.screenHeight = shell.shell.ScreenHeight;
    settings.tileSize = shell.shell.TileSize;
    settings.dataVersion = gameData().basicSettings.DataFormatVersion();
    settings.fontScalePercent = FontScalePercent();
    // Fallbacks when the settings bytes are short: tile byte 32, letter spacing 0, both line
    // spacings 6.
    settings.tileSizeByte = SettingByte(0, 32);
    settings.letterSpacing = SettingByte(10, 0);
    settings.messageLineSpacing = SettingByte(11, 6);
    settings.choiceLineSpacing = SettingByte(12, 6);
    settings.softwareRendering = shell.gameIni.SoftModeFlag >= 1;
    settings.game = ReadTextGameValues();
    return settings;
}

// Resets the renderer's walk fields to the start of the text, so each TextWalk walks from position
// 0 unless StartOrResume restores a saved point.
TextWalk::TextWalk(TextRenderer& renderer, platform::Renderer* target, bool draw, double angle,
                   double scaleX, double scaleY)
    : r_(renderer), target_(target), draw_(draw), settings_(CurrentTextPassSettings()) {
    // Older data ignores the requested angle and draws unrotated.
    angle_ = settings_.dataVersion >= 230 ? angle : 0;
    // Integer percent over 100, so 150 gives 1 and 200 gives 2; with scaleX 1.5 and 200 percent,
    // sx_ is 3.0.
    const int32_t p = settings_.fontScalePercent / 100;
    sx_ = p * scaleX;
    sy_ = p * scaleY;
    r_.position = 0;
    r_.textColourRow = 0;
    r_.fontSlot = 0;
    r_.edgeWidth = 0;
    // Edge and shadow rows of -1 are passed to GetTextColour as they stand until a block sets a
    // row.
    r_.fontSize = AdjustFontSize(settings_.game.textSize, settings_.magnification,
                                 settings_.dataVersion, CurrentPlatformFamily);
    r_.edgeColourRow = -1;
    r_.shadowColourRow = -1;
    // Asked once so that the pass's first font exists; the handle itself is not used.
    FontHandleFor(0, r_.fontSize, settings_.game.fontThickness, 0, -1);
    r_.penX = 0;
    r_.penY = 0;
    r_.line = 0;
    r_.extraBytes = 0;
    pass_.antialias = GameAntialiasKind();
    letterSpacing_ = settings_.letterSpacing;
    pass_.shadowOffset = settings_.game.shadowOffset;
    // s2_ / 2 is the factor that turns text units into pixels: with magnification 2, s2_ is 4 and
    // a font size of 12 becomes 24 pixels.
    s2_ = 2 * settings_.magnification;
    // k_ drives the vertical offset of smaller glyphs and images; data up to version 202 keeps it
    // at 2 whatever the magnification.
    k_ = settings_.dataVersion <= 202 ? 2 : s2_;
    // At 200 percent font scale both factors are halved, since the scale already doubles the
    // drawing (magnification 2 gives s2_ 2).
    if (settings_.fontScalePercent == 200) {
        s2_ /= 2;
        k_ /= 2;
    }
    r_.s2 = s2_;
}

// Both ends are clamped into the text, so a negative start or an overlong count yields a shorter
// or empty view, never an out-of-range read.
std::string_view TextWalk::Bytes(int64_t at, int64_t count) const {
    const auto size = static_cast<int64_t>(r_.workText.size());
    const int64_t from = std::clamp<int64_t>(at, 0, size);
    const int64_t to = std::clamp<int64_t>(at + count, from, size);
    return std::string_view(r_.workText)
        .substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

// Out-of-range reads give 0, which Digits treats as a zero digit.
int32_t TextWalk::ByteAt(int64_t at) const {
    if (at < 0 || at >= static_cast<int64_t>(r_.workText.size())) {
        return 0;
    }
    return static_cast<uint8_t>(r_.workText[static_cast<size_t>(at)]);
}

// Reads a number written in base 64, with each digit byte offset by 14: bytes 15 and 24 give 1 *
// 64 + 10 = 74.
int32_t TextWalk::Digits(int64_t at, int32_t digits) const {
    int32_t value = 0;
    for (int32_t i = 0; i < digits; ++i) {
        // A digit beyond the end of a damaged text reads as 0.
        const int32_t byte = ByteAt(at + i);
        value = value * 64 + (byte == 0 ? 0 : byte - 14);
    }
    return value;
}

// Length of the UTF-8 character whose lead byte is at `at`: 4 for 0xF0 to 0xF4, 3 for 0xE0 to
// 0xEF, 2 for 0xC2 to 0xDF and 1 for anything else, including stray continuation bytes and 0xF5
// and above.
int32_t TextWalk::CharacterLength(int64_t at) const {
    const int32_t lead = ByteAt(at);
    int32_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = lead <= 0xEF ? 3 : 1;
    } else if (lead >= 0xC2) {
        length = 2;
    }
    // Cut to the bytes left in the text but never below 1, so the walk always advances, even past
    // the end.
    const auto left = static_cast<int64_t>(r_.workText.size()) - at;
    return static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>(length, left)));
}

// Advances over a block's payload; adding the same count to extraBytes keeps those bytes out of
// the typing units (position - extraBytes).
void TextWalk::Skip(int32_t count) {
    r_.position += count;
    r_.extraBytes += count;
}

// Main loop: one character or block per step until the end of the text, a pause, the typing gate
// or a key wait stops it.
void TextWalk::Run() {
    StartOrResume();
    const auto length = static_cast<int64_t>(r_.workText.size());
    while (r_.position < length) {
        if (resume_ != nullptr) {
            // The point is saved before the step, so a later pass resumes at the first character
            // this pass did not finish.
            SaveResumePoint();
        }
        // A pending pause stops the walk once it reaches the byte after the pause block.
        if (r_.pauseFrames > 0 && r_.pausePosition - 1 <= r_.position) {
            return;
        }
        const int32_t start = r_.position;
        const int32_t n = CharacterLength(start);
        r_.position += n;
        // A character of 2, 3 or 4 bytes adds 0, 1 or 2 to extraBytes, so it counts two typing
        // units while a one-byte character counts one.
        r_.extraBytes += std::max(0, n - 2);
        // Checked after the position moves, so the gate compares the end of this character with
        // what has been typed.
        if (!PassGates()) {
            return;
        }
        const int32_t byte = ByteAt(start);
        // Block header: 0x01, a length byte and a code byte. The extra two bytes plus three extra
        // bytes make the header count no typing units.
        if (byte == 0x01) {
            r_.position += 2;
            r_.extraBytes += 3;
            ApplyBlock(start);
        } else if (byte == '\n') {
            LineBreak();
        } else if (byte != '\r') {
            Character(Bytes(start, n));
        }
    }
}

// Runs before the loop and decides whether this pass records from the start or replays a recording
// and continues from its saved point.
void TextWalk::StartOrResume() {
    if (!draw_) {
        // A layout pass rewrites the line metrics that draw passes read.
        r_.resumePoint.Forget();
        return;
    }
    // Choice texts neither record nor replay; resume_ stays null, so nothing is saved for them.
    if (r_.choiceMode != 0) {
        return;
    }
    TypingResume& resume = r_.resumePoint.Get();
    // Replays the recorded draws that came before the saved point; draw text lives in drawnText
    // and each glyph keeps only its start and length in it.
    if (resume.held && ResumeHolds(resume)) {
        size_t textEnd = 0;
        for (size_t i = 0; i < resume.drawCount; ++i) {
            const ResumedGlyph& glyph = resume.draws[i];
            GlyphDraw request = glyph.request;
            request.text =
                std::string_view(resume.drawnText).substr(glyph.textStart, glyph.textLength);
            DrawGlyphs(target_, request);
            textEnd = glyph.textStart + glyph.textLength;
        }
        // Drops anything recorded after the saved point, so what follows is recorded again by this
        // pass.
        resume.draws.resize(resume.drawCount);
        resume.drawnText.resize(textEnd);
        resume.fonts.resize(resume.fontCount);
        RestoreState(resume.state);
        resume_ = &resume;
        return;
    }
    // A fresh recording stores every input that ResumeHolds compares later.
    resume.held = false;
    resume.target = target_;
    resume.angle = angle_;
    resume.scaleX = sx_;
    resume.scaleY = sy_;
    resume.originX = r_.originX;
    resume.originY = r_.originY;
    resume.rubySize = r_.rubySize;
    resume.settings = settings_;
    resume.colourTable = r_.colourTable;
    resume.draws.clear();
    resume.drawnText.clear();
    resume.fonts.clear();
    resume.drawCount = 0;
    resume.fontCount = 0;
    resume_ = &resume;
}

// A recording can be replayed only when the same target, angle, scales, origin, ruby size,
// settings and colour table are in use now.
bool TextWalk::ResumeHolds(const TypingResume& resume) const {
    // Only inline images read the frame counter, and a recording ends at those.
    TextPassSettings now = settings_;
    now.game.frameCounter = resume.settings.game.frameCounter;
    const bool unchanged = resume.target == target_ && resume.angle == angle_ &&
                           resume.scaleX == sx_ && resume.scaleY == sy_ &&
                           resume.originX == r_.originX && resume.originY == r_.originY &&
                           resume.rubySize == r_.rubySize && now == resume.settings &&
                           resume.colourTable == r_.colourTable;
    // Set back below what the pass had typed at the point, a pass from the start may stop short.
    if (!unchanged || r_.typingPosition < resume.state.typingPosition) {
        return false;
    }
    // A pause or key wait that holds a pass from the start before the point.
    const int32_t at = resume.state.position;
    // A pause or key wait that now falls before the saved point must stop this pass there, which
    // replaying past it would skip.
    if ((r_.pauseFrames > 0 && r_.pausePosition - 1 < at) ||
        (r_.keyWaitActive != 0 && r_.keyWaitPosition < at)) {
        return false;
    }
    // A font cleared or changed since gives new handles.
    for (size_t i = 0; i < resume.fontCount; ++i) {
        const FontUse& font = resume.fonts[i];
        if (FontHandleFor(font.slot, font.size, font.thickness, font.edge, font.antialias) !=
            font.handle) {
            return false;
        }
    }
    return true;
}

// Called before each step while recording; drawCount and fontCount mark how much of the recording
// belongs before this point.
void TextWalk::SaveResumePoint() {
    TypingResume& resume = *resume_;
    TextWalkState& s = resume.state;
    s.position = r_.position;
    s.textColourRow = r_.textColourRow;
    s.fontSlot = r_.fontSlot;
    s.edgeWidth = r_.edgeWidth;
    s.fontSize = r_.fontSize;
    s.edgeColourRow = r_.edgeColourRow;
    s.shadowColourRow = r_.shadowColourRow;
    s.penX = r_.penX;
    s.penY = r_.penY;
    s.line = r_.line;
    s.extraBytes = r_.extraBytes;
    s.pass = pass_;
    s.typingPosition = r_.typingPosition;
    s.typingSpeed = speedSet_;
    s.autoClose = autoCloseSet_;
    resume.drawCount = resume.draws.size();
    resume.fontCount = resume.fonts.size();
    resume.held = true;
}

// Puts the walk back at a saved point; the typing position only rises, so replaying never undoes
// typing this pass already has.
void TextWalk::RestoreState(const TextWalkState& s) {
    r_.position = s.position;
    r_.textColourRow = s.textColourRow;
    r_.fontSlot = s.fontSlot;
    r_.edgeWidth = s.edgeWidth;
    r_.fontSize = s.fontSize;
    r_.edgeColourRow = s.edgeColourRow;
    r_.shadowColourRow = s.shadowColourRow;
    r_.penX = s.penX;
    r_.penY = s.penY;
    r_.line = s.line;
    r_.extraBytes = s.extraBytes;
    pass_ = s.pass;
    // The pass from the start raises the typing position and sets the speed and auto-close as
    // the walk to the point did.
    r_.typingPosition = std::max(r_.typingPosition, s.typingPosition);
    speedSet_ = s.typingSpeed;
    if (speedSet_ != 0) {
        r_.typingSpeed = speedSet_;
    }
    autoCloseSet_ = s.autoClose;
    if (autoCloseSet_) {
        r_.autoClose = 1;
    }
}

// Keeps one entry per distinct font request, with the handle it got, so ResumeHolds can ask for
// each font again and compare handles.
void TextWalk::RecordFont(int32_t slot, int32_t size, int32_t thickness, int32_t edge,
                          int32_t antialias, int32_t handle) {
    std::vector<FontUse>& fonts = resume_->fonts;
    for (const FontUse& font : fonts) {
        if (font.slot == slot && font.size == size && font.thickness == thickness &&
            font.edge == edge && font.antialias == antialias) {
            return;
        }
    }
    fonts.push_back({slot, size, thickness, edge, antialias, handle});
}

// The request's text is copied into drawnText and the stored view is cleared, since the caller's
// text need not outlive the recording.
int32_t TextWalk::DrawAndRecord(const GlyphDraw& request) {
    if (resume_ != nullptr) {
        ResumedGlyph& glyph = resume_->draws.emplace_back();
        glyph.request = request;
        // Offsets into drawnText are kept instead of a view, as appending to the string can move
        // its storage.
        glyph.request.text = {};
        glyph.textStart = resume_->drawnText.size();
        glyph.textLength = request.text.size();
        resume_->drawnText += request.text;
    }
    return DrawGlyphs(target_, request);
}

// Layout passes have no typing gate; only a key wait stops them.
bool TextWalk::PassGates() {
    if (draw_) {
        const int64_t units = int64_t{r_.position} - r_.extraBytes;
        // Instant mode makes everything walked so far typed at once.
        if (pass_.instant) {
            r_.typingPosition = std::max(r_.typingPosition, static_cast<double>(units));
        } else if (r_.position > static_cast<int64_t>(r_.typingPosition) + r_.extraBytes) {
            return false;
        }
    }
    // A key wait stops the walk at the first character after its block.
    return !(r_.keyWaitActive != 0 && r_.keyWaitPosition < r_.position);
}

// start is the 0x01 byte, start + 1 the length, start + 2 the code and start + 3 the first payload
// byte. Each case consumes its payload with Skip.
void TextWalk::ApplyBlock(int64_t start) {
    const int64_t p = start + 3;
    const int32_t length = ByteAt(start + 1);
    const int32_t percent = settings_.fontScalePercent;
    // Two digits minus TextPositionOffset, scaled back from the font scale: a value of 40 at 200
    // percent gives 20.
    const auto penValue = [&]() {
        return int64_t{Digits(p, 2) - TextPositionOffset} * 100 / percent;
    };
    const int32_t byte = ByteAt(start + 2);
    // Code 28 is read as PenX.
    const auto code = byte == kLegacyPenX ? TextBlockCode::PenX : static_cast<TextBlockCode>(byte);
    switch (code) {
    case TextBlockCode::Backslash:
        Character("\\");
        break;
    case TextBlockCode::Colour:
        // Capped at the last row of the colour table; with an empty table the row becomes -1.
        r_.textColourRow = std::min(Digits(p, 3), static_cast<int32_t>(r_.colourTable.size()) - 1);
        Skip(4);
        break;
    case TextBlockCode::FontSize:
        // A length of 4 gives a one-digit size and 5 a two-digit size; other lengths keep the
        // current size.
        if (length == 4 || length == 5) {
            r_.fontSize = AdjustFontSize(Digits(p, length - 3), settings_.magnification,
                                         settings_.dataVersion, CurrentPlatformFamily);
        }
        // The line grows to hold the largest font seen on it.
        pass_.lineSize = std::max(pass_.lineSize, r_.fontSize);
        Skip(3);
        break;
    case TextBlockCode::LineHeight:
        pass_.lineSize = Digits(p, 2);
        Skip(3);
        break;
    case TextBlockCode::EdgeOn:
        r_.edgeWidth = 1;
        break;
    case TextBlockCode::EdgeOff:
        r_.edgeWidth = 0;
        break;
    case TextBlockCode::Narrowing:
        // Narrowing is one byte minus TextNarrowingOffset; a positive value tightens each advance
        // by that many half steps of s2_.
        pass_.narrowing = ByteAt(p) - TextNarrowingOffset;
        Skip(1);
        break;
    case TextBlockCode::Ruby:
        Ruby();
        break;
    case TextBlockCode::InstantOff:
        pass_.instant = false;
        break;
    case TextBlockCode::InstantOn:
        pass_.instant = true;
        break;
    case TextBlockCode::TypingSpeed: {
        int32_t speed = Digits(p, 3);
        // A speed of 0 or the default marker means the game's text speed; only draw passes change
        // the typing speed, and never below 1.
        if (speed == 0 || speed == TextDefaultTypingSpeed) {
            speed = settings_.game.textSpeed;
        }
        if (draw_) {
            // speedSet_ is saved with the resume point, so a replay sets the same speed.
            r_.typingSpeed = std::max(1, speed);
            speedSet_ = r_.typingSpeed;
        }
        ++pass_.itemCount;
        Skip(4);
        break;
    }
    case TextBlockCode::Pause:
        // Arms a pause of 16 frames ending just after this block; later passes at the same
        // position do not arm it again, since position is not past pausePosition.
        if (draw_ && r_.position > r_.pausePosition) {
            r_.pauseFrames = 16;
            r_.pausePosition = r_.position + 1;
        }
        break;
    case TextBlockCode::WaitForKey:
        // The wait is armed once per position, so a pass that reaches the same block again does
        // not re-arm it.
        if (draw_ && r_.choiceMode == 0 && r_.position > r_.keyWaitPosition) {
            r_.keyWaitPosition = r_.position;
            r_.keyWaitActive = 1;
        }
        break;
    case TextBlockCode::AutoClose:
        if (draw_) {
            r_.autoClose = 1;
            autoCloseSet_ = true;
        }
        break;
    case TextBlockCode::FontSlot:
        // Slot is one byte minus 14, kept in 0 to 3.
        r_.fontSlot = std::clamp(ByteAt(p) - 14, 0, 3);
        Skip(2);
        break;
    case TextBlockCode::LineSpacing:
        pass_.lineSpacingSet = true;
        pass_.lineSpacing = Digits(p, 2) - TextSpacingOffset;
        Skip(2);
        break;
    case TextBlockCode::AlignLeft:
    case TextBlockCode::AlignCentre:
    case TextBlockCode::AlignRight:
        // Alignment is the code's offset from AlignLeft, which AlignmentOffset multiplies by half
        // the spare width of the line.
        pass_.alignment = ByteAt(start + 2) - static_cast<int32_t>(TextBlockCode::AlignLeft);
        break;
    case TextBlockCode::Icon:
    case TextBlockCode::IconNearest:
        // Icons and images end the recording before they draw, since their look can depend on the
        // frame counter, which ResumeHolds ignores.
        StopRecording();
        Icon(code == TextBlockCode::IconNearest);
        break;
    case TextBlockCode::Image:
    case TextBlockCode::ImageNearest:
        StopRecording();
        InlineImage(code == TextBlockCode::ImageNearest);
        break;
    case TextBlockCode::MoveX:
        // Moves are relative to the current pen; PenX and PenY set it outright.
        r_.penX = ClampPen(r_.penX + penValue());
        PositionBlockTail();
        break;
    case TextBlockCode::MoveY:
        r_.penY = ClampPen(r_.penY + penValue());
        PositionBlockTail();
        break;
    case TextBlockCode::AntialiasOn:
        pass_.antialias = 1;
        break;
    case TextBlockCode::AntialiasOff:
        pass_.antialias = 0;
        break;
    case TextBlockCode::PenX:
        r_.penX = ClampPen(penValue());
        PositionBlockTail();
        break;
    case TextBlockCode::PenY:
        r_.penY = ClampPen(penValue());
        Skip(3);
        // From version 220 a new vertical pen position starts the line height anew.
        if (settings_.dataVersion >= 220) {
            pass_.lineSize = 0;
        }
        if (settings_.dataVersion <= 202) {
            ++pass_.itemCount;
        }
        if (!draw_) {
            RecordLineMetrics(r_, pass_.lineSize);
        }
        break;
    case TextBlockCode::EdgeColour:
        r_.edgeColourRow = Digits(p, 3) - TextColourRowOffset;
        Skip(3);
        break;
    case TextBlockCode::EdgeWidth:
        r_.edgeWidth = std::clamp(Digits(p, 2), 0, 9);
        Skip(3);
        break;
    case TextBlockCode::ShadowColour:
        r_.shadowColourRow = Digits(p, 3) - TextColourRowOffset;
        Skip(3);
        break;
    case TextBlockCode::IconSize:
        pass_.iconSizePercent = Digits(p, 3);
        Skip(3);
        break;
    case TextBlockCode::LineStartX:
        pass_.lineStartX = ClampPen(penValue());
        Skip(3);
        break;
    case TextBlockCode::FontSizeAdd:
        // Adds two digits minus TextPositionOffset to the size, clamped before it is adjusted.
        r_.fontSize =
            AdjustFontSize(static_cast<int32_t>(
                               ClampPen(int64_t{r_.fontSize} + Digits(p, 2) - TextPositionOffset)),
                           settings_.magnification, settings_.dataVersion, CurrentPlatformFamily);
        pass_.lineSize = std::max(pass_.lineSize, r_.fontSize);
        Skip(3);
        break;
    case TextBlockCode::ShadowOn:
        // Shadow on uses the game's shadow offset, and at least 1 pixel.
        pass_.shadowOffset = std::max(1, settings_.game.shadowOffset);
        break;
    case TextBlockCode::ShadowOff:
        pass_.shadowOffset = 0;
        break;
    // The header bytes were already passed in Run, so no further Skip is needed here.
    default:
        // Not a block the compiler writes: its length and code bytes are one character.
        Character(Bytes(start + 1, 2));
        break;
    }
}

// Shared end of the pen-position blocks: skips the two-digit payload plus one byte.
void TextWalk::PositionBlockTail() {
    Skip(3);
    if (settings_.dataVersion <= 202) {
        ++pass_.itemCount;
    }
    if (!draw_) {
        RecordLineMetrics(r_, pass_.lineSize);
    }
}

// Extra gap added between lines, scaled by the tile-size byte capped at 32 and by s2_ / 2.
int32_t TextWalk::SpacingTerm(int32_t settingByte) const {
    const int32_t t = settings_.tileSizeByte <= 32 ? settings_.tileSizeByte : 32;
    if (!pass_.lineSpacingSet) {
        // Without a LineSpacing block the settings byte is used: byte 6, tile byte 16 and s2_ 2
        // give 6 * 16 / 32 * 2 / 2 = 3.
        return settingByte * t / 32 * s2_ / 2;
    }
    return s2_ * pass_.lineSpacing / 2 * t / 32;
}

void TextWalk::LineBreak() {
    // Each new line starts at the left start set by LineStartX, 0 by default.
    r_.penX = pass_.lineStartX;
    // Data before version 203 adds no height for a line that has drawn no items.
    if (settings_.dataVersion >= 203 || pass_.itemCount != 0) {
        if (r_.choiceMode == 0 && pass_.lineSize == 0 && settings_.dataVersion >= 203) {
            pass_.lineSize = r_.fontSize;
        }
        // From version 203 an empty message line still advances by the current font size.
        r_.penY = ClampPen(r_.penY + int64_t{s2_} * pass_.lineSize / 2);
    }
    std::vector<int32_t>& heights = r_.lineHeights;
    const auto current = static_cast<size_t>(std::max(r_.line, 0));
    if (r_.choiceMode == 0) {
        // The spacing gap is added only after a line whose recorded height is non-zero.
        if (current < heights.size() && heights[current] != 0) {
            r_.penY = ClampPen(r_.penY + SpacingTerm(settings_.messageLineSpacing));
        }
        ++r_.line;
        pass_.lineSize = r_.fontSize;
        // The next line's entry exists before a layout pass writes its starting height.
        if (heights.size() < current + 2) {
            heights.resize(current + 2, 0);
        }
        if (!draw_) {
            heights[current + 1] = s2_ * r_.fontSize / 2;
        }
        return;
    }
    // Choice texts grow lineHeights only to the current line, and start the next line with no
    // height.
    if (heights.size() < current + 1) {
        heights.resize(current + 1, 0);
    }
    if (heights[current] != 0) {
        r_.penY = ClampPen(r_.penY + SpacingTerm(settings_.choiceLineSpacing));
    }
    ++r_.line;
    pass_.lineSize = 0;
}

// Font handles are asked for at pixel size (s2_ * fontSize / 2), and each one is recorded while a
// recording is open.
int32_t TextWalk::FontHandle() {
    const int32_t size = s2_ * r_.fontSize / 2;
    const int32_t handle = FontHandleFor(r_.fontSlot, size, settings_.game.fontThickness,
                                         r_.edgeWidth, pass_.antialias);
    if (resume_ != nullptr) {
        RecordFont(r_.fontSlot, size, settings_.game.fontThickness, r_.edgeWidth, pass_.antialias,
                   handle);
    }
    return handle;
}

// Draws (in a draw pass) and measures one character, then advances the pen by its width.
void TextWalk::Character(std::string_view character) {
    pass_.lineSize = std::max(pass_.lineSize, r_.fontSize);
    const int32_t font = FontHandle();
    ++pass_.itemCount;
    // A glyph that cannot be prepared stops here without moving the pen; one culled off screen
    // still advances.
    if (draw_ && !DrawCharacter(character, font)) {
        return;
    }
    const int32_t width = MeasureWithFont(character, font);
    const auto units = static_cast<int32_t>(std::min<size_t>(character.size(), 2));
    // A space drawn with an edge gets 2 extra pixels.
    const int32_t blankExtra = r_.edgeWidth != 0 && character == " " ? 2 : 0;
    // Width 20, s2_ 2, narrowing 0, letter spacing 2 and a two-byte character give 20 - 0 - 2 * 2
    // * 2 / 4 = 18.
    r_.penX = ClampPen(int64_t{r_.penX} + width - s2_ * pass_.narrowing / 2 -
                       s2_ * units * letterSpacing_ / 4 + blankExtra);
    if (!draw_) {
        RecordLineMetrics(r_, pass_.lineSize);
    }
    // In choice mode lineHeights is cut or grown to the choice line count after each character.
    if (r_.choiceMode != 0) {
        r_.lineHeights.resize(static_cast<size_t>(std::max(r_.choiceLineCount, 0)));
    }
}

int32_t TextWalk::AlignmentOffset() const {
    const auto line = static_cast<size_t>(std::max(r_.line, 0));
    const int32_t lineWidth = line < r_.lineRawWidths.size() ? r_.lineRawWidths[line] : 0;
    // A line with no recorded width counts as width 0.
    return ScaledPixels((r_.widestRawLine - lineWidth) * pass_.alignment * sx_ * 0.5);
}

// How far off the top or left edge a thing may start and still be drawn: size 24, tile size 16 and
// magnification 2 give (24 + 32) * 2 = 112.
int32_t TextWalk::Margin(double size) const {
    return ScaledPixels((std::trunc(size) + 2.0 * settings_.tileSize) * settings_.magnification);
}

// Returns false only when a glyph could not be prepared; Character then leaves the pen where it
// is.
bool TextWalk::DrawCharacter(std::string_view character, int32_t font) {
    const int32_t ao = AlignmentOffset();
    // Culling is done only without rotation, since a rotated glyph's place is not a plain offset.
    if (angle_ == 0) {
        const int32_t mag = settings_.magnification;
        // Screen size rounded down to a multiple of the magnification.
        const int32_t w = settings_.screenWidth / mag * mag;
        const int32_t h = settings_.screenHeight / mag * mag;
        const double y = ScaledPixels((r_.penY - r_.fontSize + pass_.lineSize) * sy_) + r_.originY;
        const double x = ao + r_.originX + ScaledPixels(r_.penX * sx_);
        // Off screen counts as drawn, so the pen still advances.
        if (!(y < h && y > -Margin(r_.fontSize * sy_) && x > -Margin(r_.fontSize * sx_) && x < w)) {
            return true;
        }
    }
    // Without a screen nothing is drawn, so no glyph needs to be ready.
    if (target_ != nullptr && !settings_.softwareRendering && !GlyphDrawable(character, font)) {
        ReportGlyphFailure(character);
        return false;
    }
    // Glyphs of a smaller font sit on the line's baseline: line size 32, font 24, k_ 2 give an
    // offset of 8.
    const double offsetY = (pass_.lineSize - r_.fontSize) * k_ / 2;
    // A result of -1 from the text's own draw ends the recording and reports an error, though the
    // character still counts as handled.
    if (DrawGlyphsAt(character, font, r_.penX, r_.penY + offsetY,
                     GetTextColour(r_, r_.textColourRow)) == -1) {
        StopRecording();
        ReportError(true, "Can't Draw Message.", r_.text, std::string(character));
    }
    return true;
}

// Draws the text with its shadow at raw position (x, y) of the pass; the result of the text's own
// draw.
int32_t TextWalk::DrawGlyphsAt(std::string_view text, int32_t font, double x, double y,
                               platform::Color colour) {
    // Returns the result of the text's draw, not of its shadow.
    const double ao = AlignmentOffset();
    GlyphDraw request;
    request.text = text;
    request.font = font;
    request.scaleX = sx_;
    request.scaleY = sy_;
    request.angle = angle_;
    // Rotated text: the scaled offset from the origin is turned by the angle about the origin.
    if (angle_ != 0) {
        const double dx = ao + x * sx_;
        const double dy = y * sy_;
        request.variant = GlyphVariant::Rotated;
        request.x = static_cast<float>(
            ScaledPixels(r_.originX + dx * std::cos(angle_) - dy * std::sin(angle_)));
        request.y = static_cast<float>(
            ScaledPixels(r_.originY + dx * std::sin(angle_) + dy * std::cos(angle_)));
    } else if (sx_ == 1.0 && sy_ == 1.0) {
        // At scale 1 the position is truncated to whole pixels.
        request.variant = GlyphVariant::Plain;
        request.x = static_cast<float>(ScaledPixels(ao + r_.originX + x));
        request.y = static_cast<float>(ScaledPixels(y + r_.originY));
    } else {
        // Scaled positions keep their fractions and are not clamped.
        request.variant = GlyphVariant::Scaled;
        request.x = static_cast<float>(ao + r_.originX + x * sx_);
        request.y = static_cast<float>(y * sy_ + r_.originY);
    }
    // The shadow is drawn first so that the text covers it; its fill and edge both use the shadow
    // colour.
    if (pass_.shadowOffset != 0) {
        GlyphDraw shadow = request;
        shadow.x += static_cast<float>(pass_.shadowOffset);
        shadow.y += static_cast<float>(pass_.shadowOffset);
        shadow.colour = GetTextColour(r_, r_.shadowColourRow);
        shadow.edgeColour = shadow.colour;
        DrawAndRecord(shadow);
    }
    request.colour = colour;
    request.edgeColour = GetTextColour(r_, r_.edgeColourRow);
    return DrawAndRecord(request);
}

// A ruby block holds base text up to ',' and a reading up to ']'. The base is drawn in the current
// font and the reading above it in the ruby size.
void TextWalk::Ruby() {
    pass_.lineSize = std::max(pass_.lineSize, r_.fontSize);
    if (!draw_) {
        RecordLineMetrics(r_, pass_.lineSize);
    }
    const int32_t baseFont = FontHandle();
    const int32_t baseSize = r_.fontSize;
    const int32_t baseRow = r_.textColourRow;
    // From version 230 the ruby types out gradually; the three extra bytes cover the block header.
    const bool current = settings_.dataVersion >= 230;
    // Older data handles its typing units after the reading instead.
    if (current) {
        r_.extraBytes += 3;
    }
    const int32_t baseStart = r_.penX;
    int32_t baseBytes = 0;
    bool complete = true;
    bool ranOff = false;
    const auto length = static_cast<int64_t>(r_.workText.size());
    // Draws and measures base characters one at a time until ',' or the end of the text.
    while (true) {
        if (r_.position >= length) {
            ranOff = true;
            break;
        }
        const int32_t at = r_.position;
        const int32_t n = CharacterLength(at);
        r_.position += n;
        // When typing has not reached this base character, the ruby is left unfinished: its
        // reading is skipped this pass and a later pass draws more.
        if (draw_ && current &&
            r_.position >= static_cast<int64_t>(r_.typingPosition) + r_.extraBytes) {
            // Typed further, the ruby draws more of its base and its reading.
            StopRecording();
            complete = false;
            break;
        }
        // baseBytes counts every base byte walked, including the ending ','.
        baseBytes += n;
        std::string_view character = Bytes(at, n);
        if (character == ",") {
            break;
        }
        // A zero byte in the text is drawn as a backslash.
        if (character.size() == 1 && character[0] == '\0') {
            character = "\\";
        }
        if (draw_) {
            DrawGlyphsAt(character, baseFont, r_.penX, r_.penY + (pass_.lineSize - baseSize),
                         GetTextColour(r_, r_.textColourRow));
        }
        const int32_t width = MeasureWithFont(character, baseFont);
        const auto units = static_cast<int32_t>(std::min<size_t>(character.size(), 2));
        r_.penX = ClampPen(r_.penX + std::max(0, width - s2_ * pass_.narrowing / 2 -
                                                     s2_ * units * letterSpacing_ / 4));
    }
    // The reading is drawn only when the base ended at ',' and typing reached the whole base.
    if (!ranOff && complete) {
        r_.fontSize = r_.rubySize;
        const int32_t rubyFont = FontHandle();
        const std::string reading = CollectBracketText();
        std::vector<std::string_view> characters;
        for (size_t i = 0; i < reading.size();) {
            const auto lead = static_cast<uint8_t>(reading[i]);
            // Splits the reading by UTF-8 lead byte, cut to the bytes left, so a truncated last
            // character stays whole.
            size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
            n = std::min(n, reading.size() - i);
            characters.push_back(std::string_view(reading).substr(i, n));
            i += n;
        }
        const int32_t readingWidth = MeasureWithFont(reading, rubyFont);
        const int32_t baseWidth = r_.penX - baseStart;
        if (draw_ && !characters.empty()) {
            r_.textColourRow = kRubyColourRow;
            const platform::Color colour = GetTextColour(r_, kRubyColourRow);
            const double top = r_.penY + pass_.lineSize - baseSize - s2_ * r_.rubySize / 2;
            // A reading wider than its base is centred over the base; otherwise its characters are
            // spread evenly across it.
            if (readingWidth > baseWidth) {
                DrawGlyphsAt(reading, rubyFont, (baseStart + r_.penX) / 2 - readingWidth / 2, top,
                             colour);
            } else {
                // Base width 60, three reading characters 10 wide each: they are placed at 5, 25
                // and 45 past the base start.
                const auto m = static_cast<int32_t>(characters.size());
                for (int32_t i = 0; i < m; ++i) {
                    const std::string_view character = characters[static_cast<size_t>(i)];
                    const int32_t width = MeasureWithFont(character, rubyFont);
                    const int32_t x = baseStart +
                                      static_cast<int32_t>(static_cast<double>(i) / m * baseWidth) +
                                      (baseWidth / m - width) / 2;
                    DrawGlyphsAt(character, rubyFont, x, top, colour);
                }
            }
        }
        // From version 230 the reading and its ']' add no typing units.
        if (current) {
            r_.extraBytes += static_cast<int32_t>(reading.size()) + 1;
        } else {
            // Older data raises the typing position, in a draw pass, to position - baseBytes, and
            // lowers extraBytes by the base bytes.
            if (draw_ && r_.position - baseBytes > r_.typingPosition) {
                r_.typingPosition = r_.position - baseBytes;
            }
            r_.extraBytes -= baseBytes;
        }
    }
    // The base colour row and font size come back even when the ruby stopped early.
    r_.textColourRow = baseRow;
    r_.fontSize = baseSize;
    ++pass_.itemCount;
    if (!draw_) {
        RecordLineMetrics(r_, pass_.lineSize);
    }
}

// Reads characters up to and consuming ']', or to the end of the text; a zero byte becomes a
// backslash.
std::string TextWalk::CollectBracketText() {
    std::string collected;
    const auto length = static_cast<int64_t>(r_.workText.size());
    while (r_.position < length) {
        const int32_t n = CharacterLength(r_.position);
        const std::string_view character = Bytes(r_.position, n);
        r_.position += n;
        if (character == "]") {
            break;
        }
        if (character.size() == 1 && character[0] == '\0') {
            collected += '\\';
        } else {
            collected += character;
        }
    }
    return collected;
}

// An icon block's three-digit number follows the header; an icon with no usable handle is skipped
// after its digits are read.
void TextWalk::Icon(bool nearest) {
    const auto line = static_cast<size_t>(std::max(r_.line, 0));
    if (r_.lineRawWidths.size() < line + 1) {
        r_.lineRawWidths.resize(line + 1, 0);
    }
    // The digits are passed with position, not Skip, so they count as typing units.
    const int32_t number = Digits(r_.position, 3);
    r_.position += 3;
    const IconImage icon = LookUpIcon(textState().icons, number);
    if (icon.handle <= 0) {
        return;
    }
    // Size is scaled by the icon size percent: a 24 by 24 icon at 150 gives 36 by 36.
    PlaceImage(icon.handle, icon.width * pass_.iconSizePercent / 100,
               icon.height * pass_.iconSizePercent / 100, nearest);
}

// An image block holds a selector up to ']'. Pen and line height change only when the image loads.
void TextWalk::InlineImage(bool nearest) {
    const auto line = static_cast<size_t>(std::max(r_.line, 0));
    if (r_.lineRawWidths.size() < line + 1) {
        r_.lineRawWidths.resize(line + 1, 0);
    }
    // An empty selector draws nothing.
    const std::string source = CollectBracketText();
    if (source.empty()) {
        return;
    }
    const ImageSelector selector = ParseImageSelector(CompiledTextToSource(source));
    std::set<std::string>& missing = textState().missingInlineImages;
    // A file that failed once is neither loaded nor reported again.
    if (missing.contains(selector.file)) {
        return;
    }
    const TextImage image = CachedTextImage(selector.file);
    // Handle -1 marks a failed load; 0 is skipped without a report.
    if (image.handle == -1) {
        missing.insert(selector.file);
        ReportMissingImage(selector.file);
        return;
    }
    if (image.handle <= 0) {
        return;
    }
    const ImagePart part =
        SelectImagePart(selector, image.width, image.height, settings_.game.frameCounter);
    int32_t handle = image.handle;
    // A derived part of the image is made as a sub-image only when there is a target, and deleted
    // right after it is placed.
    const bool derived = part.derived && target_ != nullptr;
    if (derived) {
        handle = target_->CreateSubImage(part.x, part.y, part.width, part.height, image.handle);
    }
    PlaceImage(handle, part.width * pass_.iconSizePercent / 100,
               part.height * pass_.iconSizePercent / 100, nearest);
    if (derived) {
        target_->DeleteHandle(handle);
    }
}

// Draws an image at the pen in a draw pass with a target, then advances the pen by its width in
// every pass.
void TextWalk::PlaceImage(int32_t image, int32_t width, int32_t height, bool nearest) {
    // The line grows to at least the image's height.
    pass_.lineSize = std::max(pass_.lineSize, height);
    const bool drawing = draw_ && target_ != nullptr;
    // The target's filter is read only when drawing; the Nearest default is never used otherwise.
    const platform::DrawFilter before =
        drawing ? target_->GetDrawFilter() : platform::DrawFilter::Nearest;
    if (drawing) {
        if (nearest) {
            target_->SetDrawFilter(platform::DrawFilter::Nearest);
        }
        // Same on-screen test as for characters, except rotated images are always drawn.
        const int32_t mag = settings_.magnification;
        const int32_t w = settings_.screenWidth / mag * mag;
        const int32_t h = settings_.screenHeight / mag * mag;
        const double x = ScaledPixels(r_.penX * sx_) + r_.originX;
        const double y = ScaledPixels((r_.penY - height + pass_.lineSize) * sy_) + r_.originY;
        const bool visible = angle_ != 0 || (x > -Margin(width * sx_) && x < w &&
                                             y > -Margin(height * sy_) && y < h);
        const double ao = AlignmentOffset();
        const bool whole = settings_.fontScalePercent == 100;
        const int32_t k = std::max(k_, 1);
        // At 100 percent font scale the image is stretched to s2_ / 2 times its size; other scales
        // use k.
        if (visible && angle_ == 0 && whole) {
            target_->DrawImageStretched(
                ScaledPixels(ao + r_.originX + ScaledPixels(r_.penX * sx_)),
                ScaledPixels(ScaledPixels((r_.penY - height + pass_.lineSize) * sy_) + r_.originY),
                ScaledPixels(ao + r_.originX + ScaledPixels((s2_ * width / 2 + r_.penX) * sx_)),
                ScaledPixels(((s2_ - 2) * height / 2 + r_.penY + pass_.lineSize) * sy_ +
                             r_.originY),
                image, true);
        } else if (visible && angle_ == 0) {
            // Here the image is lowered so its bottom sits on the line: its top is (lineSize - 2 *
            // height / k) * k / 2 below the pen.
            target_->DrawImageStretched(
                ScaledPixels(ao + r_.originX + r_.penX * sx_),
                ScaledPixels(((pass_.lineSize - 2 * height / k) * k / 2 + r_.penY) * sy_ +
                             r_.originY),
                ScaledPixels(ao + r_.originX + (r_.penX + width * k / mag) * sx_),
                ScaledPixels((k * pass_.lineSize / 2 + r_.penY) * sy_ + r_.originY), image, true);
        } else if (visible) {
            // Rotated images are turned about the origin like rotated text, drawn at magnification
            // times scale times the icon percent.
            const double dx = ao + r_.penX * sx_;
            const double dy = whole ? (r_.penY + pass_.lineSize - height) * sy_
                                    : (r_.penY + (pass_.lineSize - 2 * height / k) * k / 2) * sy_;
            const double x0 = r_.originX + dx * std::cos(angle_) - dy * std::sin(angle_);
            const double y0 = r_.originY + dx * std::sin(angle_) + dy * std::cos(angle_);
            target_->DrawImageRotatedXY(
                static_cast<float>(ScaledPixels(x0)), static_cast<float>(ScaledPixels(y0)), 0, 0,
                mag * sx_ * pass_.iconSizePercent / 100, mag * sy_ * pass_.iconSizePercent / 100,
                angle_, image, true);
        }
    }
    // At 200 percent font scale the advance width is rescaled by the magnification before the pen
    // moves.
    if (settings_.fontScalePercent == 200) {
        width = 2 / settings_.magnification * width;
    }
    ++pass_.itemCount;
    // Advance: width 24, s2_ 2, narrowing 0 gives 24.
    r_.penX = ClampPen(int64_t{r_.penX} + int64_t{s2_} * width / 2 - s2_ * pass_.narrowing / 2);
    if (!draw_) {
        RecordLineMetrics(r_, pass_.lineSize);
    }
    // The filter is put back only when this call set it to Nearest.
    if (drawing && nearest) {
        RestoreFilter(before);
    }
}

// A text of a picture drawn by nearest pixel stays so; any other text gives back the filter that
// its drawer chose, so that what is drawn after it is filtered as the frame intends.
void TextWalk::RestoreFilter(platform::DrawFilter before) {
    // r_.nearestFilter of 1 keeps Nearest; any other value gives back the filter read before
    // drawing.
    target_->SetDrawFilter(r_.nearestFilter == 1 ? platform::DrawFilter::Nearest : before);
}

// Ends the recording and reports the character and font size that could not be prepared.
void TextWalk::ReportGlyphFailure(std::string_view character) {
    StopRecording();
    ReportError(true,
                FormatText(GetCatalogText(u"次の文字がキャッシュできませんでした。サイズを小さくし"
                                          u"てください =>　文字「%s」 フォントサイズ %d"),
                           std::string(character).c_str(), r_.fontSize),
                "", "");
}

// Ends the recording and reports the missing file with the map event, common event and line that
// asked for it, each event only when it is not -1.
void TextWalk::ReportMissingImage(const std::string& name) {
    StopRecording();
    std::string location = GetCatalogText(u"処理地点:【");
    if (r_.sourceMapEvent != -1) {
        location += FormatText(GetCatalogText(u"マップEv %d "), r_.sourceMapEvent);
    }
    if (r_.sourceCommonEvent != -1) {
        location += FormatText(GetCatalogText(u"コモンEv %d "), r_.sourceCommonEvent);
    }
    location += FormatText(GetCatalogText(u"行 %d 】"), r_.sourceLine);
    ReportError(true,
                GetCatalogText(u"【エラー】\\i,\\iS,\\img,\\imgSで指定されたファイルが見つかりま"
                               u"せん！"),
                name, location);
}

// Holds at most one recording, created on first use.
TypingResumePoint::TypingResumePoint() = default;
TypingResumePoint::~TypingResumePoint() = default;
// A copy starts with no recording, so two renderers never share one.
TypingResumePoint::TypingResumePoint(const TypingResumePoint& /*other*/) {}
// Assigning from another point drops this point's recording and takes nothing from the other.
TypingResumePoint& TypingResumePoint::operator=(const TypingResumePoint& other) {
    if (this != &other) {
        resume_.reset();
    }
    return *this;
}
// Moves hand over the recording.
TypingResumePoint::TypingResumePoint(TypingResumePoint&&) noexcept = default;
TypingResumePoint& TypingResumePoint::operator=(TypingResumePoint&&) noexcept = default;

// Creates the recording on first use; it starts not held.
TypingResume& TypingResumePoint::Get() {
    if (!resume_) {
        resume_ = std::make_unique<TypingResume>();
    }
    return *resume_;
}

// Marks the recording as not held but keeps its storage.
void TypingResumePoint::Forget() {
    if (resume_) {
        resume_->held = false;
    }
}
