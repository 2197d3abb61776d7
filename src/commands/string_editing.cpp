/*
 * Implements the editing steps of string_editing.h over compiled text. Any byte equal to
 * TextBlockOpener begins a block, whose size TextBlockStep measures. Every other byte leads a
 * UTF-8 character, or counts as one byte when it cannot. The character splits and the backslash
 * conversions step over blocks whole. The pattern steps search with FindInCompiledText on text the
 * caller has first passed through BackslashesToBlocks.
 */
#include "commands/string_editing.h"

#include "variables/compiled_text.h"
#include "variables/text_blocks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Taken as the result, in place of a text, when the pattern is absent.
constexpr const char* EditNotFoundText = "<<NotFound>>";
// The length is given explicitly, so the string holds exactly these three bytes.
const std::string LiteralBackslashBlock("\x01\x02\x01", 3);

// Bytes of the character or block at `at`, at least 1 and never past the end.
size_t CharacterOrBlockStep(const std::string& text, size_t at) {
    if (text[at] == TextBlockOpener) {
        return TextBlockStep(text, at);
    }
    const int length = Utf8CharacterLength(static_cast<unsigned char>(text[at]));
    return std::clamp<size_t>(length < 1 ? 1 : static_cast<size_t>(length), 1, text.size() - at);
}

} // namespace

// Continuation bytes 0x80 to 0xBF and bytes 0xF8 and up give -1; 0xE3 gives 3.
int Utf8CharacterLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC0 && lead < 0xE0) {
        return 2;
    }
    if (lead >= 0xE0 && lead < 0xF0) {
        return 3;
    }
    if (lead >= 0xF0 && lead < 0xF8) {
        return 4;
    }
    return -1;
}

// Carriage returns leave the rest as well: "ab\r\ncd\r\n" gives "ab" and "cd\n".
TextSplit SplitFirstLine(std::string source) {
    std::erase(source, '\r');
    const size_t feed = source.find('\n');
    if (feed == std::string::npos) {
        return {std::move(source), {}};
    }
    return {source.substr(0, feed), source.substr(feed + 1)};
}

TextSplit SplitFirstCharacter(const std::string& source, bool& invalid) {
    invalid = false;
    if (source.empty()) {
        return {};
    }
    int length = 1;
    if (source[0] != TextBlockOpener) {
        length = Utf8CharacterLength(static_cast<unsigned char>(source[0]));
    } else if (source.size() > 1) {
        // The block's length byte (read signed) counts the bytes after the opener.
        length = static_cast<signed char>(source[1]) + 1;
    }
    invalid = length < 0;
    const size_t bytes =
        std::clamp<size_t>(invalid ? 1 : static_cast<size_t>(length), 1, source.size());
    return {source.substr(0, bytes), source.substr(bytes)};
}

TextSplit SplitLastCharacter(const std::string& source) {
    size_t last = 0;
    // The walk goes forward from the start, since a block or a UTF-8 character cannot be found
    // from its end. An empty text gives two empty parts.
    for (size_t at = 0; at < source.size(); at += CharacterOrBlockStep(source, at)) {
        last = at;
    }
    return {source.substr(last), source.substr(0, last)};
}

std::string BackslashesToBlocks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        if (text[at] == TextBlockOpener) {
            const size_t step = TextBlockStep(text, at);
            // Blocks are copied whole, so a backslash byte inside a block is left as it is.
            out.append(text, at, step);
            at += step;
        } else {
            if (text[at] == '\\') {
                out += LiteralBackslashBlock;
            } else {
                out += text[at];
            }
            ++at;
        }
    }
    return out;
}

std::string BlocksToBackslashes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        if (text[at] != TextBlockOpener) {
            out += text[at++];
            continue;
        }
        const size_t step = TextBlockStep(text, at);
        if (text.compare(at, step, LiteralBackslashBlock) == 0) {
            out += '\\';
        } else {
            out.append(text, at, step);
        }
        at += step;
    }
    return out;
}

std::string DeleteEveryOccurrence(std::string text, const std::string& pattern) {
    for (int32_t at = FindInCompiledText(text, pattern, 0); at >= 0;
         at = FindInCompiledText(text, pattern, 0)) {
        text.erase(static_cast<size_t>(at), pattern.size());
    }
    return text;
}

std::string ReplaceEveryOccurrence(std::string text, const std::string& pattern,
                                   const std::string& replacement) {
    for (int32_t at = FindInCompiledText(text, pattern, 0); at >= 0;) {
        text.replace(static_cast<size_t>(at), pattern.size(), replacement);
        // A replacement that holds the pattern is not replaced again: in "aa", "a" replaced by
        // "aa" gives "aaaa".
        at = FindInCompiledText(text, pattern, at + static_cast<int32_t>(replacement.size()));
    }
    return text;
}

std::string TextBeforeFirst(const std::string& text, const std::string& pattern) {
    const int32_t at = FindInCompiledText(text, pattern, 0);
    return at < 0 ? std::string(EditNotFoundText) : text.substr(0, static_cast<size_t>(at));
}

std::string TextAfterFirst(const std::string& text, const std::string& pattern) {
    const int32_t at = FindInCompiledText(text, pattern, 0);
    return at < 0 ? std::string(EditNotFoundText)
                  : text.substr(static_cast<size_t>(at) + pattern.size());
}
