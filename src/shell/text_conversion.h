#pragma once
// Text conversion between UTF-8 (every text inside the runtime), UTF-16 and the legacy code pages
// of game data, with the UTF-8 check and the display-width helpers.
//
// Operations that return a pointer write their result into a ring of ten slots of their own and
// return a pointer into it: the text stays valid until the same operation has been called ten more
// times on the same thread. Each thread has its own rings. Callers copy what they keep longer.
// Inputs described as zero-terminated end at their first zero byte (unit) when they hold one.
// No conversion reports anything; see platform/os/code_page.h for unrepresentable and
// invalid input.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The locale names of the game's text codes, indexed by TextCodeIndex. Each names its code page
// after the first '.'; the empty names stand for the system's default code page.
inline constexpr std::array<std::string_view, 10> LocaleNameTable{"jpn_jpn.932",
                                                                  "jpn_jpn.932",
                                                                  "KOR_KOR.949",
                                                                  "cht_hkg.950",
                                                                  "chs_chn.936",
                                                                  "ENU_USA.1252",
                                                                  "DEU_DEU.1252",
                                                                  "",
                                                                  "",
                                                                  ""};

// The locale name of a text-code index (TextCodeIndex holds setting byte 17 of Game.dat as it
// stands). An index of 10 or more is reduced modulo 100, as the other readers of the text code
// do; what still falls outside the table is taken as Japanese (entry 1).
std::string_view LocaleNameOfTextCode(int32_t textCodeIndex);

// The decimal number after the first '.' of a locale name ("jpn_jpn.932" gives 932); 0, the
// system's default code page, when the name has no '.' or no digit follows it.
int CodePageOfLocaleName(std::string_view localeName);

const char16_t* Utf8ToWide(std::string_view text);
const char* WideToUtf8(std::u16string_view text);

// Legacy text to UTF-8. lengthOut, when given, receives the result's length in bytes.
std::string LocaleTextToUtf8(std::string_view text, std::string_view localeName,
                             size_t* lengthOut = nullptr);
const char* Utf8ToLocaleText(std::string_view text, std::string_view localeName);
// A leading byte-order character (U+FEFF or U+FFFE) is dropped unless it is the whole text.
const char* WideToLocaleText(std::u16string_view text, std::string_view localeName);

// A compiled text (plain text interleaved with formatting blocks: 0x01, a length byte L, L - 1
// further bytes) in a legacy code page to UTF-8, the blocks copied unchanged. A length byte above
// 15 means the text is not compiled: it is then converted whole. The whole view is walked, since
// block bytes may be zero.
std::string CompiledTextToUtf8(std::string_view text, std::string_view localeName);

// Checks the lead and follow bytes only; overlong forms and surrogates pass. Null gives false.
bool IsValidUtf8(const char* text);

// Replaces every occurrence of from, left to right; inserted text is not searched again. An empty
// from leaves the text as it is.
std::u16string ReplaceAllWide(std::u16string text, std::u16string_view from,
                              std::u16string_view to);

// Width in columns: ASCII and the half-width forms U+FF66 to U+FFDF count 1, every other character
// 2; control characters and stray bytes count nothing.
int32_t GetDisplayWidth(std::string_view text);

// The longest prefix whose width does not exceed width (line feed and carriage return count 0,
// other one-byte characters and U+FF61 to U+FF9F count 1, the rest 2), with ".." appended when
// addDots is set and text remains after the last character examined.
std::string TruncateToDisplayWidth(std::string_view text, uint32_t width, bool addDots);
