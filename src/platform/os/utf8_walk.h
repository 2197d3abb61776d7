#pragma once
// Walking a UTF-8 text character by character, as fonts draw it.

#include <cstddef>
#include <string_view>

namespace platform {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// The character at offset and the offset after it. A byte that does not begin a well-formed
// sequence (a stray continuation, an overlong form, a surrogate, a value above U+10FFFF or a cut
// sequence) is one replacement character.
char32_t NextUtf8Character(std::string_view text, size_t& offset);

} // namespace platform
