/*
 * Works on archive names as raw bytes in the archive's code page. UnitAt and AppendUnit read and
 * write one unit of the code page's width in its byte order. CharacterLength steps over whole
 * characters, and the upper-casing, zero-cut, search-name and wildcard routines all walk text with
 * it, so a trail byte or a cut-short unit is never taken for '/', '*', zero or a letter.
 * Conversion to and from UTF-8 passes through UTF-16 by way of the platform code-page layer, with
 * surrogate pairs joined or split for the 4-byte code pages.
 */
#include "data/archive/archive_names.h"

#include "platform/os/code_page.h"

#include <algorithm>

namespace {

// Returned for a unit that the end of the text cuts short; it equals none of the characters it is
// compared with, so a truncated unit never matches a separator, a wildcard or a letter.
constexpr uint32_t PartialUnit = 0xFFFFFFFFu;

bool IsBigEndian(uint32_t codePage) {
    return codePage == 1201 || codePage == 32767;
}

bool IsLeadByte(uint32_t codePage, uint8_t byte) {
    switch (codePage) {
    case 932:
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
        return byte >= 0x81 && byte <= 0xFE;
    default:
        return false;
    }
}

// Builds the value most significant byte first, so a little-endian unit is read from its last
// byte. E.g. width 2, bytes 5C 00: 0x005C in little-endian 1200, 0x5C00 in big-endian 1201.
uint32_t UnitAt(uint32_t codePage, std::string_view text, size_t offset) {
    const size_t width = NameUnitWidth(codePage);
    if (offset + width > text.size()) {
        return PartialUnit;
    }
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        const size_t index = IsBigEndian(codePage) ? i : width - 1 - i;
        value = (value << 8) | static_cast<uint8_t>(text[offset + index]);
    }
    return value;
}

// The inverse of UnitAt: the low width bytes of the value go out in the code page's byte order,
// and any higher bits are dropped.
void AppendUnit(uint32_t codePage, std::string& out, uint32_t value) {
    const size_t width = NameUnitWidth(codePage);
    for (size_t i = 0; i < width; ++i) {
        const size_t shift = IsBigEndian(codePage) ? (width - 1 - i) * 8 : i * 8;
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<uint8_t>(c) < 0x80; });
}

// A high surrogate followed by a low one becomes one code point, e.g. D83D DE00 gives 0x1F600; an
// unpaired surrogate passes through with its own value.
std::u32string WideToCodePoints(const std::u16string& wide) {
    std::u32string points;
    for (size_t i = 0; i < wide.size(); ++i) {
        const char32_t unit = wide[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] < 0xE000) {
            points += 0x10000 + ((unit - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        } else {
            points += unit;
        }
    }
    return points;
}

// Points above 0xFFFF are split into surrogate pairs; points beyond 0x10FFFF become U+FFFD.
std::u16string CodePointsToWide(const std::u32string& points) {
    std::u16string wide;
    for (char32_t point : points) {
        if (point >= 0x10000 && point <= 0x10FFFF) {
            point -= 0x10000;
            wide += static_cast<char16_t>(0xD800 + (point >> 10));
            wide += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
        } else if (point > 0xFFFF) {
            wide += u'\uFFFD';
        } else {
            wide += static_cast<char16_t>(point);
        }
    }
    return wide;
}

} // namespace

size_t NameUnitWidth(uint32_t codePage) {
    switch (codePage) {
    case 1200:
    case 1201:
        return 2;
    case 32766:
    case 32767:
        return 4;
    default:
        return 1;
    }
}

// Clamping the offset gives length 0 at or past the end, which ends the callers' loops. A lead
// byte makes a pair only when a trail byte remains; a lone lead byte at the end counts as one
// byte.
size_t CharacterLength(uint32_t codePage, std::string_view text, size_t offset) {
    const size_t remaining = text.size() - std::min(offset, text.size());
    const size_t width = NameUnitWidth(codePage);
    if (width > 1) {
        return std::min(width, remaining);
    }
    if (remaining >= 2 && IsLeadByte(codePage, static_cast<uint8_t>(text[offset]))) {
        return 2;
    }
    return std::min<size_t>(1, remaining);
}

// Requiring the full unit width rules out a double-byte character (length 2 in a 1-byte code page)
// as well as a truncated unit.
bool IsCharacter(uint32_t codePage, std::string_view text, size_t offset, char32_t value) {
    return CharacterLength(codePage, text, offset) == NameUnitWidth(codePage) &&
           UnitAt(codePage, text, offset) == value;
}

bool IsSeparator(uint32_t codePage, std::string_view text, size_t offset) {
    return IsCharacter(codePage, text, offset, U'\\') || IsCharacter(codePage, text, offset, U'/');
}

std::string_view CutAtZeroUnit(uint32_t codePage, std::string_view text) {
    size_t offset = 0;
    while (offset < text.size() && !IsCharacter(codePage, text, offset, 0)) {
        offset += CharacterLength(codePage, text, offset);
    }
    return text.substr(0, offset);
}

// Anything other than one full unit, double-byte characters included, is copied unchanged, so the
// result has the same length as the text.
std::string UpperCaseArchiveText(uint32_t codePage, std::string_view text) {
    std::string upper;
    upper.reserve(text.size());
    size_t offset = 0;
    while (offset < text.size()) {
        const size_t length = CharacterLength(codePage, text, offset);
        const uint32_t unit =
            length == NameUnitWidth(codePage) ? UnitAt(codePage, text, offset) : PartialUnit;
        if (unit >= 'a' && unit <= 'z') {
            AppendUnit(codePage, upper, unit - ('a' - 'A'));
        } else {
            upper.append(text.substr(offset, length));
        }
        offset += length;
    }
    return upper;
}

// E.g. "ab/c" in a 1-byte code page: consumed is 2, form is "AB\0\0" and checkSum is 0x41+0x42 =
// 0x83. The sum is taken before padding, so the zeros add nothing. A name of exactly 4 bytes gets
// 4 more zero bytes, because the length is (offset/4+1)*4.
ArchiveSearchName BuildArchiveSearchName(uint32_t codePage, std::string_view text) {
    size_t offset = 0;
    while (offset < text.size() && !IsCharacter(codePage, text, offset, 0) &&
           !IsSeparator(codePage, text, offset)) {
        offset += CharacterLength(codePage, text, offset);
    }
    ArchiveSearchName name;
    name.consumed = offset;
    name.form = UpperCaseArchiveText(codePage, text.substr(0, offset));
    for (char c : name.form) {
        // The sum wraps at 16 bits.
        name.checkSum = static_cast<uint16_t>(name.checkSum + static_cast<uint8_t>(c));
    }
    name.form.resize((offset / 4 + 1) * 4, '\0');
    return name;
}

// Text is returned as is for 65001, for 32764, and for pure ASCII in 1-byte code pages. Otherwise
// it goes through UTF-16: the platform converts it for 1-byte code pages, 2-byte units are written
// directly, and 4-byte code pages receive joined code points.
std::string ToArchiveCodePage(uint32_t codePage, std::string_view utf8) {
    const size_t width = NameUnitWidth(codePage);
    if (codePage == 65001 || codePage == 32764 || (width == 1 && IsAscii(utf8))) {
        return std::string(utf8);
    }
    const std::u16string wide = platform::MultiByteToWide(platform::CodePageUtf8, utf8);
    if (width == 1) {
        return platform::WideToMultiByte(static_cast<int>(codePage), wide);
    }
    std::string out;
    if (width == 2) {
        for (char16_t unit : wide) {
            AppendUnit(codePage, out, unit);
        }
    } else {
        for (char32_t point : WideToCodePoints(wide)) {
            AppendUnit(codePage, out, point);
        }
    }
    return out;
}

std::string ArchiveTextToUtf8(uint32_t codePage, std::string_view text) {
    const size_t width = NameUnitWidth(codePage);
    if (codePage == 65001 || codePage == 32764 || (width == 1 && IsAscii(text))) {
        return std::string(text);
    }
    if (width == 1) {
        return platform::WideToMultiByte(
            platform::CodePageUtf8, platform::MultiByteToWide(static_cast<int>(codePage), text));
    }
    std::u16string wide;
    std::u32string points;
    // The loop bound drops trailing bytes that do not fill a whole unit.
    for (size_t offset = 0; offset + width <= text.size(); offset += width) {
        const uint32_t unit = UnitAt(codePage, text, offset);
        if (width == 2) {
            wide += static_cast<char16_t>(unit);
        } else {
            points += static_cast<char32_t>(unit);
        }
    }
    if (width == 4) {
        wide = CodePointsToWide(points);
    }
    return platform::WideToMultiByte(platform::CodePageUtf8, wide);
}

// There is no backtracking. E.g. name "ABCB" with pattern "*B": the star stops n at the first 'B'
// (offset 1), that 'B' matches, and "CB" is left over, so the result is false.
bool MatchArchiveWildcard(uint32_t codePage, std::string_view name, std::string_view pattern) {
    size_t n = 0;
    size_t p = 0;
    while (p < pattern.size()) {
        if (IsCharacter(codePage, pattern, p, U'*')) {
            while (p < pattern.size() && IsCharacter(codePage, pattern, p, U'*')) {
                p += CharacterLength(codePage, pattern, p);
            }
            if (p == pattern.size()) {
                return true;
            }
            // The skipping is left to the '?', which takes exactly one character, so "*?" behaves
            // like "?".
            if (IsCharacter(codePage, pattern, p, U'?')) {
                continue;
            }
            const std::string_view next = pattern.substr(p, CharacterLength(codePage, pattern, p));
            while (n < name.size() && name.substr(n, CharacterLength(codePage, name, n)) != next) {
                n += CharacterLength(codePage, name, n);
            }
            // The pattern's next character does not occur in the rest of the name, so there is no
            // match.
            if (n == name.size()) {
                return false;
            }
            continue;
        }
        if (n == name.size()) {
            return false;
        }
        const size_t nameLength = CharacterLength(codePage, name, n);
        const size_t patternLength = CharacterLength(codePage, pattern, p);
        if (!IsCharacter(codePage, pattern, p, U'?') &&
            name.substr(n, nameLength) != pattern.substr(p, patternLength)) {
            return false;
        }
        n += nameLength;
        p += patternLength;
    }
    return n == name.size();
}
