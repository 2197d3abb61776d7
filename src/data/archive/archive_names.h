#pragma once
// Names inside DXA archives. They are byte strings in the archive's code page: 1-byte units (with
// double-byte characters in the East Asian code pages), 2-byte units (UTF-16) or 4-byte units
// (UTF-32). Only the letters a-z ever change case. Tables are searched by search names: the name
// upper-cased and padded with 1 to 4 zero bytes to a multiple of 4, with a 16-bit byte sum.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Width in bytes of one unit of a name: 2 for 1200 and 1201, 4 for 32766 and 32767, else 1.
size_t NameUnitWidth(uint32_t codePage);

// Byte length of the character at the offset: one unit, or a lead and a trail byte; never more
// than the bytes that remain.
size_t CharacterLength(uint32_t codePage, std::string_view text, size_t offset);

// True when the character at the offset is the one unit of that value ('\\', '/', '*', ...).
bool IsCharacter(uint32_t codePage, std::string_view text, size_t offset, char32_t value);
bool IsSeparator(uint32_t codePage, std::string_view text, size_t offset);

// The text up to its first zero unit.
std::string_view CutAtZeroUnit(uint32_t codePage, std::string_view text);

// The text with the letters a-z made upper case, character by character.
std::string UpperCaseArchiveText(uint32_t codePage, std::string_view text);

struct ArchiveSearchName {
    std::string form;
    uint16_t checkSum = 0;
    // The bytes of the name that were read, without the separator that ended it.
    size_t consumed = 0;

    size_t Units() const { return form.size() / 4; }
};
// Reads the name at the start of the text up to its end, a zero unit or the first separator.
ArchiveSearchName BuildArchiveSearchName(uint32_t codePage, std::string_view text);

// Conversion of UTF-8 text into the archive's code page and back.
std::string ToArchiveCodePage(uint32_t codePage, std::string_view utf8);
std::string ArchiveTextToUtf8(uint32_t codePage, std::string_view text);

// The archive's wildcard match of an upper-cased name against an upper-cased pattern: '?' matches
// one character; '*' (a run counts as one) matches the rest when it ends the pattern, otherwise it
// skips the name to the first occurrence of the pattern's next character, without backtracking.
bool MatchArchiveWildcard(uint32_t codePage, std::string_view name, std::string_view pattern);
