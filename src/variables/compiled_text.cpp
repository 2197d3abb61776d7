/*
 * Converts compiled text, in which 0x01 opens a block, into other forms, and searches it. Each
 * function is an independent, pure walker over its own copy or a const reference.
 * UpgradeLegacyTextBlocks inserts length bytes so the text_blocks helpers can step over old
 * blocks, and CompiledTextToSource chains two rewriting passes. The plain-text, path, backslash
 * and search helpers walk byte by byte, stepping over blocks by their length byte where they must
 * skip them. LeadingNumber parses a saturating decimal prefix.
 */
#include "variables/compiled_text.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string_view>

namespace {

// The whole backslash block (opener, length byte 2, code 1); RestoreBackslashes and
// CompiledTextToPath match these three bytes directly instead of reading a length byte.
const std::string BackslashBlock = "\x01\x02\x01";

// Clamping the offset keeps substr from throwing when at lies past the end; there only an empty
// part matches.
bool StartsWithAt(std::string_view text, size_t at, std::string_view part) {
    return text.substr(std::min(at, text.size())).starts_with(part);
}

// The block codes that have an older two-byte prefix (0x01, code).
constexpr TextBlockCode LegacyCodes[] = {
    TextBlockCode::Backslash,    TextBlockCode::Colour,     TextBlockCode::FontSlot,
    TextBlockCode::FontSize,     TextBlockCode::LineHeight, TextBlockCode::EdgeOn,
    TextBlockCode::EdgeOff,      TextBlockCode::Narrowing,  TextBlockCode::Ruby,
    TextBlockCode::InstantOn,    TextBlockCode::InstantOff, TextBlockCode::TypingSpeed,
    TextBlockCode::Pause,        TextBlockCode::WaitForKey, TextBlockCode::AutoClose,
    TextBlockCode::LineSpacing,  TextBlockCode::AlignLeft,  TextBlockCode::AlignCentre,
    TextBlockCode::AlignRight,   TextBlockCode::Icon,       TextBlockCode::Image,
    TextBlockCode::MoveX,        TextBlockCode::MoveY,      TextBlockCode::AntialiasOn,
    TextBlockCode::AntialiasOff, TextBlockCode::PenX,       TextBlockCode::PenY,
    TextBlockCode::IconNearest,
};

// True when byte equals a code in LegacyCodes, found by a linear scan; codes absent from that
// table, such as ShadowOn, are never upgraded.
bool IsLegacyCode(char byte) {
    return std::ranges::any_of(LegacyCodes,
                               [&](TextBlockCode code) { return static_cast<char>(code) == byte; });
}

// The source form of a parameterless block, or null for a code that has none.
const char* SourceOfParameterlessBlock(char code) {
    switch (static_cast<TextBlockCode>(code)) {
    case TextBlockCode::Backslash:
        return "\\";
    case TextBlockCode::EdgeOn:
        return "\\E";
    case TextBlockCode::EdgeOff:
        return "\\N";
    case TextBlockCode::Ruby:
        return "\\r[";
    case TextBlockCode::InstantOff:
        return "\\<";
    case TextBlockCode::Pause:
        return "\\.";
    case TextBlockCode::WaitForKey:
        return "\\!";
    case TextBlockCode::AutoClose:
        return "\\^";
    case TextBlockCode::AlignLeft:
        return "<L>";
    case TextBlockCode::AlignCentre:
        return "<C>";
    case TextBlockCode::AlignRight:
        return "<R>";
    case TextBlockCode::Image:
        return "\\img[";
    case TextBlockCode::AntialiasOn:
        return "\\A+";
    case TextBlockCode::AntialiasOff:
        return "\\A-";
    case TextBlockCode::InstantOn:
        return "\\>";
    case TextBlockCode::ImageNearest:
        return "\\imgS[";
    case TextBlockCode::ShadowOn:
        return "\\sh+";
    case TextBlockCode::ShadowOff:
        return "\\sh-";
    default:
        return nullptr;
    }
}

// Replaces every 01 02 code with its source. The search starts again from the start after each
// replacement, because the source of a backslash block may complete a 01 02 with the bytes
// before it; an opener that cannot join a pair (it is now followed by "\") ends that. A pair
// with a code that has no source form is left in place and the search goes on after it.
std::string ParameterlessBlocksToSource(std::string text) {
    size_t from = 0;
    for (size_t at = text.find("\x01\x02", from); at != std::string::npos;
         at = text.find("\x01\x02", from)) {
        // A pair in the last two bytes has no code byte and is treated like a code without a
        // source form.
        const char* source =
            at + 2 < text.size() ? SourceOfParameterlessBlock(text[at + 2]) : nullptr;
        if (source == nullptr) {
            // Moving past the pair keeps an unreplaceable pair from being found again, so the loop
            // ends.
            from = at + 2;
            continue;
        }
        // Replaces opener, length byte and code together; 01 02 05 becomes "\E".
        text.replace(at, 3, source);
        // A replacement can join the bytes before it into a new pair only at at - 1.
        from = at == 0 ? 0 : at - 1;
    }
    return text;
}

// Removes every six-byte block (01 05 and four bytes more, cut to the end of the text).
std::string SixByteBlocksRemoved(std::string text) {
    // Each search after an erase restarts one byte early, since the byte before the erased block
    // and the first byte after it may now form 01 05.
    for (size_t at = text.find("\x01\x05"); at != std::string::npos;
         at = text.find("\x01\x05", at == 0 ? 0 : at - 1)) {
        // Length byte 5 means opener, length, code and three parameter bytes; erase cuts the count
        // at the end of the text, so a block truncated there goes whole.
        text.erase(at, 6);
    }
    return text;
}

} // namespace

std::string UpgradeLegacyTextBlocks(std::string text) {
    // Text with no opener has no blocks to upgrade and is returned unchanged.
    if (text.find(TextBlockOpener) == std::string::npos) {
        return text;
    }
    size_t p = 0;
    while (p < text.size()) {
        if (text[p] == TextBlockOpener && p + 1 < text.size() && IsLegacyCode(text[p + 1])) {
            // The current block is built only to learn its length byte; value 0 serves because the
            // parameter count depends on the code alone.
            const std::string block = MakeTextBlock(static_cast<TextBlockCode>(text[p + 1]));
            // Inserting that length byte after the opener turns 01 code into 01 L code while the
            // old parameters stay put; Colour 01 02 d1 d2 d3 01 becomes 01 06 02 d1 d2 d3 01.
            text.insert(p + 1, 1, block[1]);
            // Stepping by the new length byte skips the parameters, so a closing 0x01 followed by
            // a code byte is not read as another legacy pair.
            p += TextBlockStep(text, p);
        } else {
            ++p;
        }
    }
    return text;
}

std::string CompiledTextToSource(std::string text) {
    // Parameterless pairs are rewritten first; the six-byte pass then runs over the rewritten
    // text.
    return SixByteBlocksRemoved(ParameterlessBlocksToSource(std::move(text)));
}

std::string RestoreBackslashes(std::string text) {
    std::string restored;
    restored.reserve(text.size());
    size_t p = 0;
    while (p < text.size()) {
        // Only the exact bytes 01 02 01 match; every other block is copied byte for byte.
        if (StartsWithAt(text, p, BackslashBlock)) {
            restored += '\\';
            p += BackslashBlock.size();
        } else {
            restored += text[p++];
        }
    }
    return restored;
}

std::string CompiledTextToPath(const std::string& text, char separator) {
    std::string path;
    path.reserve(text.size());
    for (size_t p = 0; p < text.size();) {
        const bool block = StartsWithAt(text, p, BackslashBlock);
        const char c = block ? separator : text[p];
        p += block ? BackslashBlock.size() : 1;
        // A separator is added only when the path does not already end in one: with '/', "a", two
        // backslash blocks and "b" give "a/b".
        if (c != separator || path.empty() || path.back() != separator) {
            path += c;
        }
    }
    return path;
}

void CompiledTextToPlainText(std::string& out, const std::string& compiled) {
    // Built in a local and moved into out at the end, so out may be the same string as compiled.
    std::string plain;
    size_t p = 0;
    const auto skipThrough = [&](char end) {
        const size_t at = compiled.find(end, p);
        p = at == std::string::npos ? compiled.size() : at + 1;
    };
    while (p < compiled.size()) {
        if (compiled[p] != TextBlockOpener) {
            plain += compiled[p++];
            continue;
        }
        // ReadTextBlock gives a length of at least 1, so p always advances, even on a damaged
        // block.
        const TextBlock block = ReadTextBlock(compiled, p);
        p += block.length;
        switch (static_cast<TextBlockCode>(block.code)) {
        case TextBlockCode::Backslash:
            plain += '\\';
            break;
        case TextBlockCode::Ruby: {
            // The base text stays; the reading from "," through "]" goes.
            const size_t comma = compiled.find(',', p);
            // Without a comma, the rest of the text counts as base text.
            if (comma == std::string::npos) {
                plain += compiled.substr(p);
                p = compiled.size();
                break;
            }
            plain += compiled.substr(p, comma - p);
            p = comma;
            // Drops the reading from the comma through "]", or to the end; "kan,reading]x" after
            // the block gives "kanx".
            skipThrough(']');
            break;
        }
        case TextBlockCode::Image:
        case TextBlockCode::ImageNearest:
            skipThrough(']');
            break;
        // Every other block is dropped together with its parameters.
        default:
            break;
        }
    }
    out = std::move(plain);
}

int32_t FindInCompiledText(const std::string& compiled, const std::string& pattern, int32_t start) {
    // A negative start searches from 0; a start exactly at the end passes this check, but nothing
    // is then found.
    const size_t from = static_cast<size_t>(std::max(start, 0));
    if (pattern.empty() || from > compiled.size()) {
        return -1;
    }
    if (pattern.size() > 3) {
        const size_t at = compiled.find(pattern, from);
        return at == std::string::npos ? -1 : static_cast<int32_t>(at);
    }
    const bool patternIsBlock = pattern[0] == TextBlockOpener;
    size_t p = from;
    while (p + pattern.size() <= compiled.size()) {
        // Skipping whole blocks keeps a short pattern from matching length or parameter bytes; a
        // pattern beginning with 0x01 walks byte by byte so it can match a block itself.
        if (compiled[p] == TextBlockOpener && !patternIsBlock) {
            // The step is at least 1 here because p lies inside the text.
            p += TextBlockStep(compiled, p);
        } else if (StartsWithAt(compiled, p, pattern)) {
            return static_cast<int32_t>(p);
        } else {
            ++p;
        }
    }
    return -1;
}

int32_t LeadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Saturates instead of overflowing on a long digit run.
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
    }
    // The bound INT32_MAX + 1 lets a negative number reach INT32_MIN while a positive one is cut
    // to INT32_MAX: "-99999999999" gives -2147483648. A sign with no digits gives 0.
    value = negative ? -value : std::min<int64_t>(value, INT32_MAX);
    return static_cast<int32_t>(value);
}
