#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/database_access.h"
#include "data/game_data.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "variables/compiled_text.h"
#include "variables/upcalls.h"
#include "variables/variable_store.h"
#include "variables/variables_state.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace {

constexpr VariableId SystemVariableZero = 9000000;

// The run of one compilation: its options and how many passes it needs.
struct Compilation {
    const CompileTextOptions& options;
    int passCount = 1;
};

// The text of one pass while its codes are compiled from the last to the first: the part before
// the code at hand still as the pass found it, and the compiled rest behind it. The rest is kept
// reversed, so that a code's replacement at its front is a pop and a push at the string's end and
// the text is assembled once at the end of the pass. The brackets of the rest are listed as well,
// so that a code finds its nearest "[" and "]" without scanning.
class CompiledTail {
public:
    explicit CompiledTail(std::string source) : source_(std::move(source)), cut_(source_.size()) {}

    // Makes the code at `position` (at or before the front) the front of the rest.
    void StartAt(size_t position) {
        position = std::min(position, cut_);
        for (size_t i = cut_; i > position; --i) {
            Push(source_[i - 1]);
        }
        cut_ = position;
    }
    // Bytes from the front to the end of the text.
    size_t Size() const { return reversed_.size(); }
    // Offset from the front of the nearest "[" or "]", or npos.
    size_t FindBracket(char bracket) const {
        const std::vector<size_t>& list = bracket == '[' ? opens_ : closes_;
        return list.empty() ? std::string::npos : reversed_.size() - 1 - list.back();
    }
    // count bytes from offset `at` (cut at the end).
    std::string Bytes(size_t at, size_t count = std::string::npos) const {
        at = std::min(at, Size());
        count = std::min(count, Size() - at);
        std::string bytes(count, '\0');
        for (size_t k = 0; k < count; ++k) {
            bytes[k] = reversed_[reversed_.size() - 1 - at - k];
        }
        return bytes;
    }
    // The bytes from `at` that a leading number can consume: blanks, a sign, digits.
    std::string NumberBytes(size_t at) const {
        std::string bytes;
        size_t k = std::min(at, Size());
        const auto byte = [&](size_t i) { return reversed_[reversed_.size() - 1 - i]; };
        for (; k < Size() && (byte(k) == ' ' || byte(k) == '\t'); ++k) {
            bytes += byte(k);
        }
        if (k < Size() && (byte(k) == '-' || byte(k) == '+')) {
            bytes += byte(k++);
        }
        for (; k < Size() && std::isdigit(static_cast<unsigned char>(byte(k))); ++k) {
            bytes += byte(k);
        }
        return bytes;
    }
    // Replaces count bytes at the front (cut at the end) by value.
    void Replace(size_t count, const std::string& value) {
        count = std::min(count, Size());
        for (size_t k = 0; k < count; ++k) {
            Pop();
        }
        for (auto c = value.rbegin(); c != value.rend(); ++c) {
            Push(*c);
        }
    }
    // The whole text: the part before the front, then the rest in order.
    std::string Assemble() {
        source_.resize(cut_);
        source_.append(reversed_.rbegin(), reversed_.rend());
        reversed_.clear();
        opens_.clear();
        closes_.clear();
        cut_ = source_.size();
        return std::move(source_);
    }

private:
    void Push(char c) {
        if (c == '[') {
            opens_.push_back(reversed_.size());
        } else if (c == ']') {
            closes_.push_back(reversed_.size());
        }
        reversed_.push_back(c);
    }
    void Pop() {
        const char c = reversed_.back();
        reversed_.pop_back();
        if (c == '[') {
            opens_.pop_back();
        } else if (c == ']') {
            closes_.pop_back();
        }
    }

    std::string source_;
    size_t cut_;
    std::string reversed_;
    // Indices into reversed_ of each bracket, ascending: the last is nearest the front.
    std::vector<size_t> opens_;
    std::vector<size_t> closes_;
};

// Identifiers are computed with wrap-around, so that a huge number in the brackets stays defined.
VariableId IdentifierOf(int64_t base, int64_t scaled, int64_t n) {
    return static_cast<VariableId>(static_cast<uint32_t>(base + scaled + n));
}

std::string UpToFirstZero(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

VariableStore& store() {
    return variablesState().variableStore;
}

void Report(const char16_t* message, std::string detail, std::string location) {
    ReportError(true, GetCatalogText(message), std::move(detail), std::move(location));
}

// The message reported when a code's "]" is missing.
const char16_t* MissingBracketMessage(int32_t code) {
    if (code > ScanVariable && code <= ScanVariable + 9) {
        return u"エラー：\\v?の「]」が見つかりません";
    }
    switch (code) {
    case ScanVariable:
        return u"エラー：\\v[の「]」が見つかりません";
    case ScanStringVariable:
        return u"エラー：\\sの「]」が見つかりません";
    case ScanMapEventSelf:
        return u"エラー：\\selfの「]」が見つかりません";
    case ScanCommonEventSelf:
        return u"エラー：\\cselfの「]」が見つかりません";
    case ScanSystemVariable:
        return u"エラー：\\sysの「]」が見つかりません";
    case ScanSystemString:
        return u"エラー：\\sysSの「]」が見つかりません";
    case ScanUserDatabase:
    case ScanVariableDatabase:
    case ScanSystemDatabase:
        return u"エラー：\\?dbの「]」が見つかりません";
    case ScanColour:
        return u"エラー：\\cの「]」が見つかりません";
    case ScanFontSlot:
        return u"エラー：\\fontの「]」が見つかりません";
    case ScanFontSize:
        return u"エラー：\\fの「]」が見つかりません";
    case ScanLineHeight:
        return u"エラー：\\mの「]」が見つかりません";
    case ScanNarrowing:
        return u"エラー：\\-の「]」が見つかりません";
    case ScanTypingSpeed:
        return u"エラー：\\spの「]」が見つかりません";
    case ScanLineSpacing:
        return u"エラー：\\spaceの「]」が見つかりません";
    case ScanIcon:
    case ScanIconNearest:
        return u"エラー：\\iの「]」が見つかりません";
    case ScanMoveX:
        return u"エラー：\\mxの「]」が見つかりません";
    case ScanMoveY:
        return u"エラー：\\myの「]」が見つかりません";
    case ScanPenX:
        return u"エラー：\\axの「]」が見つかりません";
    case ScanPenY:
        return u"エラー：\\ayの「]」が見つかりません";
    case ScanEdgeWidth:
        return u"エラー：\\wE[の「]」が見つかりません";
    case ScanEdgeColour:
        return u"エラー：\\cE[の「]」が見つかりません";
    case ScanShadowColour:
        return u"エラー：\\cS[の「]」が見つかりません";
    case ScanIconSize:
        return u"エラー：\\isize[の「]」が見つかりません";
    case ScanLineStartX:
        return u"エラー：\\bx[の「]」が見つかりません";
    case ScanFontSizeAdd:
        return u"エラー：\\f+[の「]」が見つかりません";
    case ScanPictureName:
        return u"エラー：\\pic[の「]」が見つかりません";
    default:
        return nullptr;
    }
}

// A code with a number in brackets, as it stands at the front of the text.
struct BracketCode {
    size_t length;  // through its "]", or the backslash and the next letter when "]" is missing
    int32_t number; // read from after the "["
    bool closed;
};

BracketCode ReadBracketCode(const CompiledTail& text) {
    const size_t open = text.FindBracket('[');
    const size_t numberStart = open == std::string::npos ? text.Size() : open + 1;
    const size_t close = text.FindBracket(']');
    BracketCode found{2, 0, close != std::string::npos};
    if (found.closed) {
        found.length = close + 1;
        found.number = LeadingNumber(text.Bytes(numberStart, close - std::min(close, numberStart)));
    } else {
        found.number = LeadingNumber(text.NumberBytes(numberStart));
    }
    return found;
}

int32_t Within(int64_t value, int64_t low, int64_t high) {
    return static_cast<int32_t>(std::clamp(value, low, high));
}

std::string Decimal(int32_t value) {
    return std::to_string(value);
}

std::string VariableValue(int32_t code, int32_t n, const CompileTextOptions& options) {
    if (code > ScanVariable && code <= ScanVariable + 9) {
        return Decimal(
            GetVariable(store(), IdentifierOf(2000000, 100000 * (code - ScanVariable), n)));
    }
    switch (code) {
    case ScanVariable:
        return Decimal(GetVariable(store(), IdentifierOf(2000000, 0, n)));
    case ScanStringVariable:
        return UpToFirstZero(GetStringVariable(store(), IdentifierOf(3000000, 0, n)));
    case ScanMapEventSelf:
        store().MapOverride = options.mapId;
        return Decimal(
            GetVariable(store(), IdentifierOf(1000000, 10 * int64_t{options.mapEventId}, n)));
    case ScanCommonEventSelf: {
        const VariableId id = IdentifierOf(15000000, 100 * int64_t{options.commonEventId}, n);
        return n >= 5 && n <= 9 ? GetStringVariable(store(), id)
                                : Decimal(GetVariable(store(), id));
    }
    case ScanSystemVariable:
        return Decimal(GetVariable(store(), IdentifierOf(9000000, 0, n)));
    case ScanSystemString:
        return UpToFirstZero(GetStringVariable(store(), IdentifierOf(9900000, 0, n)));
    default:
        return {};
    }
}

int32_t FontSlotByte(int32_t n) {
    const int64_t byte = int64_t{n} + TextDigitOffset;
    return byte >= 2 && byte <= 255 ? static_cast<int32_t>(byte)
                                    : std::clamp(n, 0, 3) + TextDigitOffset;
}

// The block of a formatting code with a number, its value clamped or reported as the code asks.
std::string NumberBlock(int32_t code, int32_t n) {
    const int64_t v = n;
    switch (code) {
    case ScanColour:
        if (n > 9999) {
            Report(u"エラー：\\cの[]内は9999以下までしか受け付けません",
                   FormatText(GetCatalogText(u"指定色 > %d"), n), FormatEventLocation());
        }
        return MakeTextBlock(TextBlockCode::Colour, Within(v, 0, 9999));
    case ScanFontSlot:
        if (n < 0 || n > 3) {
            Report(u"エラー：\\fontの[ ]内の値が0～3の範囲を超えています", "", "");
        }
        // Slots outside 0..3 are written as given, for the renderer to clamp. Only a slot whose
        // byte would be 0x00, 0x01 or not fit a byte is clamped here, to what the renderer
        // would make of it.
        return MakeTextBlock(TextBlockCode::FontSlot, FontSlotByte(n));
    case ScanFontSize:
        return MakeTextBlock(TextBlockCode::FontSize, Within(v, 2, 999));
    case ScanLineHeight:
        // The two digits hold at most 15,487; no supported screen is that wide.
        return MakeTextBlock(TextBlockCode::LineHeight,
                             Within(v, 1, std::clamp(shellState().shell.ScreenWidth, 1, 15487)));
    case ScanNarrowing:
        if (shellState().shell.TestPlayMode && (n < -100 || n > 100)) {
            Report(u"エラー：\\-の数値が-100～100の範囲を超えています", Decimal(n),
                   FormatEventLocation());
        }
        return MakeTextBlock(TextBlockCode::Narrowing, Within(v, -100, 100) + TextNarrowingOffset);
    case ScanTypingSpeed:
        return MakeTextBlock(TextBlockCode::TypingSpeed,
                             n <= 0 ? TextDefaultTypingSpeed : Within(v, 1, 60000));
    case ScanLineSpacing:
        return MakeTextBlock(TextBlockCode::LineSpacing, Within(v + TextSpacingOffset, 0, 2000));
    case ScanIcon:
        return MakeTextBlock(TextBlockCode::Icon, Within(v, 0, 9999));
    case ScanIconNearest:
        return MakeTextBlock(TextBlockCode::IconNearest, Within(v, 0, 9999));
    case ScanEdgeWidth:
        return MakeTextBlock(TextBlockCode::EdgeWidth, Within(v, 1, 5));
    case ScanEdgeColour:
        return MakeTextBlock(TextBlockCode::EdgeColour, Within(v, -1, 9999) + TextColourRowOffset);
    case ScanShadowColour:
        return MakeTextBlock(TextBlockCode::ShadowColour,
                             Within(v, -1, 9999) + TextColourRowOffset);
    case ScanIconSize:
        return MakeTextBlock(TextBlockCode::IconSize, Within(v, 0, 999));
    default:
        break;
    }
    // The position codes: n + 5000 within 0..10000.
    const int32_t stored = Within(v + TextPositionOffset, 0, 10000);
    switch (code) {
    case ScanMoveX:
        return MakeTextBlock(TextBlockCode::MoveX, stored);
    case ScanMoveY:
        return MakeTextBlock(TextBlockCode::MoveY, stored);
    case ScanPenX:
        return MakeTextBlock(TextBlockCode::PenX, stored);
    case ScanPenY:
        return MakeTextBlock(TextBlockCode::PenY, stored);
    case ScanLineStartX:
        return MakeTextBlock(TextBlockCode::LineStartX, stored);
    case ScanFontSizeAdd:
        return MakeTextBlock(TextBlockCode::FontSizeAdd, stored);
    default:
        return {};
    }
}

// A formatting code without a number: how many characters it replaces and by what block.
struct PlainCode {
    int32_t code;
    size_t length;
    TextBlockCode block;
};

constexpr PlainCode PlainCodes[] = {
    {ScanDoubleBackslash, 2, TextBlockCode::Backslash},
    {ScanLoneBackslash, 1, TextBlockCode::Backslash},
    {ScanEdgeOn, 2, TextBlockCode::EdgeOn},
    {ScanEdgeOff, 2, TextBlockCode::EdgeOff},
    {ScanRuby, 3, TextBlockCode::Ruby},
    {ScanInstantOn, 2, TextBlockCode::InstantOn},
    {ScanInstantOff, 2, TextBlockCode::InstantOff},
    {ScanPause, 2, TextBlockCode::Pause},
    {ScanWaitForKey, 2, TextBlockCode::WaitForKey},
    {ScanAutoClose, 2, TextBlockCode::AutoClose},
    {ScanAlignLeft, 3, TextBlockCode::AlignLeft},
    {ScanAlignCentre, 3, TextBlockCode::AlignCentre},
    {ScanAlignRight, 3, TextBlockCode::AlignRight},
    {ScanImage, 5, TextBlockCode::Image},
    {ScanAntialiasOn, 3, TextBlockCode::AntialiasOn},
    {ScanAntialiasOff, 3, TextBlockCode::AntialiasOff},
    {ScanImageNearest, 6, TextBlockCode::ImageNearest},
    {ScanShadowOn, 4, TextBlockCode::ShadowOn},
    {ScanShadowOff, 4, TextBlockCode::ShadowOff},
};

const PlainCode* FindPlainCode(int32_t code) {
    const auto found = std::ranges::find(PlainCodes, code, &PlainCode::code);
    return found == std::end(PlainCodes) ? nullptr : found;
}

const Database& DatabaseOf(int32_t code) {
    switch (code) {
    case ScanUserDatabase:
        return gameData().UserDatabase;
    case ScanVariableDatabase:
        return gameData().VariableDatabase;
    default:
        return gameData().SystemDatabase;
    }
}

int64_t DatabaseIdentifierBase(int32_t code) {
    switch (code) {
    case ScanUserDatabase:
        return 1000;
    case ScanVariableDatabase:
        return 1100;
    default:
        return 1300;
    }
}

// "\udb[", "\cdb[", "\sdb[": a type name, a data name or an item; a name or a text item brings
// codes of its own, compiled in a second pass.
void CompileDatabaseCode(CompiledTail& text, const TextCode& code, Compilation& run) {
    const size_t close = text.FindBracket(']');
    if (close == std::string::npos) {
        Report(MissingBracketMessage(code.code), FormatEventLocation(), "");
        return;
    }
    const size_t open = 5;
    const std::string content = text.Bytes(open, close - std::min(close, open));
    std::vector<int32_t> numbers;
    for (size_t from = 0; numbers.size() < 3;) {
        numbers.push_back(LeadingNumber(content.substr(from)));
        const size_t colon = content.find(':', from);
        if (colon == std::string::npos) {
            break;
        }
        from = colon + 1;
    }
    std::string value;
    if (numbers.size() == 1) {
        value = GetTypeName(DatabaseOf(code.code), numbers[0]);
    } else if (numbers.size() == 2) {
        value = GetDataName(DatabaseOf(code.code), numbers[0], numbers[1], 0);
        run.passCount = 2;
    } else {
        const VariableId id =
            IdentifierOf((DatabaseIdentifierBase(code.code) + numbers[0]) * 1000000,
                         int64_t{numbers[1]} * 100, numbers[2]);
        value = GetStringVariable(store(), id);
        if (value == VariableErrorText) {
            value = Decimal(GetVariable(store(), id));
        } else {
            run.passCount = 2;
        }
    }
    text.Replace(close + 1, value);
}

std::string PictureName(int32_t number) {
    return UpToFirstZero(PictureNameForText(number));
}

// Compiles the code at the front of the text; `next` is the position of the code after it,
// compiled already.
void CompileCode(CompiledTail& text, const TextCode& code, size_t next, Compilation& run) {
    const size_t position = static_cast<size_t>(code.position);
    if (code.code == ScanCarriageReturn) {
        text.Replace(1, {});
        return;
    }
    if (const PlainCode* plain = FindPlainCode(code.code)) {
        // In "\<L>" the "<" belongs to both codes; the block of "<L>" stands there already and
        // must stay whole.
        text.Replace(std::min(plain->length, next - position), MakeTextBlock(plain->block));
        return;
    }
    if (code.code >= ScanUserDatabase && code.code <= ScanSystemDatabase) {
        CompileDatabaseCode(text, code, run);
        return;
    }
    const BracketCode bracket = ReadBracketCode(text);
    if (!bracket.closed) {
        Report(MissingBracketMessage(code.code), FormatEventLocation(), "");
    }
    std::string value;
    if (IsVariableScannerCode(code.code)) {
        value = VariableValue(code.code, bracket.number, run.options);
    } else if (code.code == ScanPictureName) {
        value = PictureName(bracket.number);
    } else {
        value = NumberBlock(code.code, bracket.number);
    }
    text.Replace(bracket.length, value);
}

// A first line "@n": n goes to system variable 0 and the line goes. Without a line break the
// whole text goes and nothing is stored.
void TakeFirstLineNumber(std::string& text) {
    const size_t lineEnd = text.find('\n');
    if (lineEnd == std::string::npos) {
        text.clear();
        return;
    }
    int32_t n = 0;
    if (lineEnd - 1 <= 9) {
        n = LeadingNumber(text.substr(1, lineEnd - 1));
    } else {
        Report(u"＠後に数字だけでなく、文字が入っている可能性があります", "", "");
    }
    SetVariable(store(), SystemVariableZero, n);
    text.erase(0, lineEnd + 1);
}

} // namespace

void CompileText(std::string& out, const CompileTextOptions& options, const std::string& source) {
    std::string text = source;
    if (options.firstLineNumber && text.starts_with('@')) {
        TakeFirstLineNumber(text);
    }
    if (options.wrap) {
        text = (options.prefix ? *options.prefix : "") + text +
               (options.suffix ? *options.suffix : "");
    }
    // From the last code to the first: earlier positions stay valid, and an outer code reads the
    // value that its nested codes have already put into its brackets. Inserted database texts
    // bring codes of their own, which one second pass compiles; there is never a third.
    Compilation run{options};
    for (int pass = 0; pass < run.passCount; ++pass) {
        const std::vector<TextCode> codes = ScanTextCodes(text, options.variablesOnly);
        size_t next = text.size();
        CompiledTail tail(std::move(text));
        for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
            tail.StartAt(static_cast<size_t>(code->position));
            CompileCode(tail, *code, next, run);
            next = static_cast<size_t>(code->position);
        }
        text = tail.Assemble();
    }
    out = std::move(text);
}
