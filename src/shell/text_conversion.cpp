/*
 * Converts text between UTF-8, UTF-16 and the legacy code pages named by locale strings, each
 * conversion built from the platform's MultiByteToWide and WideToMultiByte with UTF-16 as the
 * middle step. A locale name reaches a code page by parsing the digits after its first '.'. A
 * text-code index reaches a locale name through LocaleNameTable. The four conversions that return
 * a raw pointer each park their result in a thread-local ResultRing of their own, so they never
 * overwrite one another's results. The remaining helpers walk UTF-8 bytes by hand: one checks lead
 * and follow bytes, and two measure display width with different rules for which characters count
 * as narrow.
 */
#include "shell/text_conversion.h"

#include "platform/os/code_page.h"

#include <algorithm>
#include <utility>

namespace {

// Ten result slots of one operation; each call writes the next slot, so a result survives nine
// further calls. Thread-local: the transfer worker converts texts while the main thread runs.
template <typename Text> class ResultRing {
public:
    // Advances before writing, so the first result lands in slot 1 and slot 0 is first used by the
    // tenth call. The returned pointer belongs to the ring's string and lasts until that slot is
    // reused.
    const typename Text::value_type* Store(Text text) {
        index_ = (index_ + 1) % slots_.size();
        slots_[index_] = std::move(text);
        return slots_[index_].c_str();
    }

private:
    std::array<Text, 10> slots_;
    size_t index_ = 0;
};

// One ring per operation, so a result from one conversion is never overwritten by calls to
// another.
thread_local ResultRing<std::u16string> utf8ToWideRing;
thread_local ResultRing<std::string> wideToUtf8Ring;
thread_local ResultRing<std::string> utf8ToLocaleTextRing;
thread_local ResultRing<std::string> wideToLocaleTextRing;

template <typename Char>
std::basic_string_view<Char> UpToTerminator(std::basic_string_view<Char> text) {
    // find gives npos when there is no zero, and substr(0, npos) keeps the whole view.
    return text.substr(0, text.find(Char{0}));
}

uint8_t ByteAt(std::string_view text, size_t index) {
    return static_cast<uint8_t>(text[index]);
}

bool InRange(uint8_t byte, uint8_t low, uint8_t high) {
    return byte >= low && byte <= high;
}

// U+FF66 to U+FFDF: half-width katakana and half-width Hangul.
bool IsHalfWidthForDisplay(std::string_view text, size_t index) {
    // The bounds test comes first, so a three-byte sequence cut short by the end of the view is
    // never read past it.
    if (index + 3 > text.size() || ByteAt(text, index) != 0xEF) {
        return false;
    }
    const uint8_t second = ByteAt(text, index + 1);
    const uint8_t third = ByteAt(text, index + 2);
    return (second == 0xBD && InRange(third, 0xA6, 0xBF)) ||
           (second == 0xBE && InRange(third, 0x80, 0xBF)) ||
           (second == 0xBF && InRange(third, 0x80, 0x9F));
}

// U+FF61 to U+FF9F: half-width punctuation and katakana.
bool IsHalfWidthForTruncation(std::string_view text, size_t index) {
    if (index + 3 > text.size() || ByteAt(text, index) != 0xEF) {
        return false;
    }
    const uint8_t second = ByteAt(text, index + 1);
    const uint8_t third = ByteAt(text, index + 2);
    return (second == 0xBD && InRange(third, 0xA1, 0xBF)) ||
           (second == 0xBE && InRange(third, 0x80, 0x9F));
}

// Byte length of a character for the display width; 0 for bytes that start no character.
size_t DisplayCharacterLength(uint8_t lead) {
    // Control bytes, continuation bytes and bytes that cannot lead fall through to 0, and
    // GetDisplayWidth then skips them one at a time.
    if (InRange(lead, 0x20, 0x7E)) {
        return 1;
    }
    if (InRange(lead, 0xC2, 0xDF)) {
        return 2;
    }
    if (InRange(lead, 0xE0, 0xEF)) {
        return 3;
    }
    if (InRange(lead, 0xF0, 0xF4)) {
        return 4;
    }
    return 0;
}

// Unlike DisplayCharacterLength, every byte starts something here: control and stray continuation
// bytes are one byte long, so the truncation walk always advances.
size_t TruncationCharacterLength(uint8_t lead) {
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

uint32_t TruncationCharacterWidth(std::string_view text, size_t index, size_t length) {
    // A lone byte is width 1 unless it is a line break; stray continuation bytes also arrive here
    // with length 1 and count 1.
    if (length == 1) {
        const char byte = text[index];
        return byte == '\n' || byte == '\r' ? 0 : 1;
    }
    if (length == 3 && IsHalfWidthForTruncation(text, index)) {
        return 1;
    }
    // Every other multi-byte character, including three-byte ones outside the half-width range, is
    // double width.
    return 2;
}

// Follow bytes that a UTF-8 lead byte needs; -1 for a byte that cannot lead.
int Utf8FollowCount(uint8_t lead) {
    if (lead < 0x80) {
        return 0;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 1;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 2;
    }
    if ((lead & 0xF8) == 0xF0) {
        return 3;
    }
    // Continuation bytes and the bytes above the four-byte lead range land here.
    return -1;
}

} // namespace

std::string_view LocaleNameOfTextCode(int32_t textCodeIndex) {
    // Example: 105 gives 5 and "ENU_USA.1252"; 12 stays 12 and, being past the table, falls back
    // to entry 1. A negative index keeps its sign under % and also falls back.
    const int32_t index = textCodeIndex % 100;
    const bool inTable = index >= 0 && index < static_cast<int32_t>(LocaleNameTable.size());
    return LocaleNameTable[inTable ? static_cast<size_t>(index) : 1];
}

int CodePageOfLocaleName(std::string_view localeName) {
    const size_t dot = localeName.find('.');
    if (dot == std::string_view::npos) {
        return 0;
    }
    // Nine digits at most, so that no name can overflow the number.
    int codePage = 0;
    // The loop stops at the first non-digit: "x.12a" gives 12, and "x." gives 0.
    for (size_t i = dot + 1; i < localeName.size() && i <= dot + 9; ++i) {
        const char c = localeName[i];
        if (c < '0' || c > '9') {
            break;
        }
        codePage = codePage * 10 + (c - '0');
    }
    return codePage;
}

const char16_t* Utf8ToWide(std::string_view text) {
    return utf8ToWideRing.Store(
        platform::MultiByteToWide(platform::CodePageUtf8, UpToTerminator(text)));
}

const char* WideToUtf8(std::u16string_view text) {
    return wideToUtf8Ring.Store(
        platform::WideToMultiByte(platform::CodePageUtf8, UpToTerminator(text)));
}

std::string LocaleTextToUtf8(std::string_view text, std::string_view localeName,
                             size_t* lengthOut) {
    // An empty text, or one starting with a zero, skips both platform calls and yields an empty
    // result with length 0.
    text = UpToTerminator(text);
    std::string result;
    if (!text.empty()) {
        const std::u16string wide =
            platform::MultiByteToWide(CodePageOfLocaleName(localeName), text);
        result = platform::WideToMultiByte(platform::CodePageUtf8, wide);
    }
    if (lengthOut != nullptr) {
        *lengthOut = result.size();
    }
    return result;
}

const char* Utf8ToLocaleText(std::string_view text, std::string_view localeName) {
    const std::u16string wide =
        platform::MultiByteToWide(platform::CodePageUtf8, UpToTerminator(text));
    return utf8ToLocaleTextRing.Store(
        platform::WideToMultiByte(CodePageOfLocaleName(localeName), wide));
}

const char* WideToLocaleText(std::u16string_view text, std::string_view localeName) {
    text = UpToTerminator(text);
    // The size test keeps a text made of the mark alone, so it is converted rather than emptied.
    if (text.size() > 1 && (text[0] == 0xFEFF || text[0] == 0xFFFE)) {
        text.remove_prefix(1);
    }
    return wideToLocaleTextRing.Store(
        platform::WideToMultiByte(CodePageOfLocaleName(localeName), text));
}

std::string CompiledTextToUtf8(std::string_view text, std::string_view localeName) {
    // Without a 0x01 byte there are no blocks, and the whole text is converted in one call.
    if (text.find('\x01') == std::string_view::npos) {
        return LocaleTextToUtf8(text, localeName);
    }
    std::string output;
    size_t runStart = 0;
    size_t position = 0;
    while (position < text.size()) {
        if (text[position] != '\x01') {
            ++position;
            continue;
        }
        // Each plain run before a marker is converted on its own, so block bytes never pass
        // through the code page.
        output += LocaleTextToUtf8(text.substr(runStart, position - runStart), localeName);
        // A marker at the very end has no length byte and is taken as length 0, so only the marker
        // is copied.
        const uint8_t blockLength = position + 1 < text.size() ? ByteAt(text, position + 1) : 0;
        if (blockLength > 15) {
            // The output built so far is dropped, and the whole text is converted as plain text.
            return LocaleTextToUtf8(text, localeName);
        }
        // A block cut short by the end of the text is copied as far as it goes.
        const size_t blockEnd = std::min(text.size(), position + 1 + blockLength);
        // Example: "A\x01\x03xyB" converts "A", copies the four bytes 0x01, 0x03, x, y (the marker
        // plus L bytes), then converts "B".
        output.append(text.substr(position, blockEnd - position));
        position = blockEnd;
        runStart = blockEnd;
    }
    // The tail after the last block, possibly empty, is converted last.
    output += LocaleTextToUtf8(text.substr(runStart), localeName);
    return output;
}

bool IsValidUtf8(const char* text) {
    if (text == nullptr) {
        return false;
    }
    const auto* byte = reinterpret_cast<const uint8_t*>(text);
    // The walk meets the terminator only at a lead position, so a text whose sequences are all
    // complete gives true.
    while (*byte != 0) {
        const int followCount = Utf8FollowCount(*byte);
        if (followCount < 0) {
            return false;
        }
        ++byte;
        for (int i = 0; i < followCount; ++i, ++byte) {
            // The terminator fails this test too, so the walk never passes it.
            if ((*byte & 0xC0) != 0x80) {
                return false;
            }
        }
    }
    return true;
}

std::u16string ReplaceAllWide(std::u16string text, std::u16string_view from,
                              std::u16string_view to) {
    // Guarded because an empty pattern would match at every position and the loop would never end.
    if (from.empty()) {
        return text;
    }
    size_t position = text.find(from);
    while (position != std::u16string::npos) {
        text.replace(position, from.size(), to);
        // Searching from position + to.size() skips the inserted text: replacing "a" with "aa" in
        // "aa" yields "aaaa" instead of looping forever.
        position = text.find(from, position + to.size());
    }
    return text;
}

int32_t GetDisplayWidth(std::string_view text) {
    text = UpToTerminator(text);
    int32_t width = 0;
    size_t position = 0;
    while (position < text.size()) {
        const size_t length = DisplayCharacterLength(ByteAt(text, position));
        // Bytes of length 0 count nothing and advance by one, so a stray continuation byte is
        // skipped without being read as a character.
        if (length == 0) {
            ++position;
            continue;
        }
        // Example: "a", a tab and one two-byte character give 1 + 0 + 2 = 3.
        if (length == 1 || (length == 3 && IsHalfWidthForDisplay(text, position))) {
            width += 1;
        } else {
            width += 2;
        }
        // Advancing by the full length may step past the end for a cut-short sequence; the loop
        // test then ends the walk.
        position += length;
    }
    return width;
}

std::string TruncateToDisplayWidth(std::string_view text, uint32_t width, bool addDots) {
    text = UpToTerminator(text);
    std::string result;
    // A 64-bit total, so the sum of widths cannot wrap before it is compared with the 32-bit
    // limit.
    uint64_t total = 0;
    size_t position = 0;
    // The loop stops once the width is reached or passed. A character that overshoots is examined
    // and dropped, but it still advances position.
    while (total < width && position < text.size()) {
        const size_t length = TruncationCharacterLength(ByteAt(text, position));
        total += TruncationCharacterWidth(text, position, length);
        // available clips a sequence cut short by the end of the view, so substr and position stay
        // within it.
        const size_t available = std::min(length, text.size() - position);
        if (total <= width) {
            result.append(text.substr(position, available));
        }
        position += available;
    }
    // Example: "abc" at width 2 gives "ab", and position 2 is still below 3, so with addDots the
    // result is "ab..".
    if (addDots && position < text.size()) {
        result += "..";
    }
    return result;
}
