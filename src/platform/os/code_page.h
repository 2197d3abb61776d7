#pragma once
// Conversion between the legacy code pages of game data, UTF-8 and UTF-16, on glibc iconv.

#include <string>
#include <string_view>

namespace platform {

// Code page numbers as game data names them: 932 Japanese, 936 Simplified Chinese, 949 Korean,
// 950 Traditional Chinese, 1252 Western European, 65001 UTF-8; any other number n is iconv's "CPn".
// 0 is the system's default: the character set of the user's locale (LC_ALL, LC_CTYPE, LANG) as
// nl_langinfo reports it, normally UTF-8; UTF-8 as well when the locale is C/POSIX or not
// installed.
constexpr int CodePageDefault = 0;
constexpr int CodePageUtf8 = 65001;

// The whole input is converted, zero bytes included. A character that the target cannot represent
// becomes '?' (U+FFFD when the target is UTF-8); an invalid input sequence becomes U+FFFD (or '?'
// when converting from UTF-16 to a legacy code page), its first byte (code unit) is skipped and
// conversion goes on. A code page that iconv does not know gives an empty result.
// Each thread keeps its own iconv descriptors, so both functions may be called from any thread.
std::u16string MultiByteToWide(int codePage, std::string_view bytes);
std::string WideToMultiByte(int codePage, std::u16string_view text);

} // namespace platform
