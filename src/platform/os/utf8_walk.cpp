/*
 * Decodes one UTF-8 character at a time. The lead byte picks the sequence length, the value bits
 * it carries and the smallest value that length may encode. Each continuation byte then adds six
 * bits.
 */
#include "platform/os/utf8_walk.h"

namespace platform {

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

// Requires offset < text.size(), since text[offset] is read unchecked. Every rejected sequence
// advances offset by one byte only, so the next call starts again on the following byte.
char32_t NextUtf8Character(std::string_view text, size_t& offset) {
    const auto lead = static_cast<unsigned char>(text[offset]);
    size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        ++offset;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        least = 0x10000;
    } else {
        ++offset;
        return ReplacementCharacter;
    }
    if (offset + length > text.size()) {
        ++offset;
        return ReplacementCharacter;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[offset + i]);
        if (!IsContinuation(byte)) {
            ++offset;
            return ReplacementCharacter;
        }
        value = (value << 6) | (byte & 0x3F);
    }
    // Example: C0 80 folds to 0, which is below least 0x80, so this overlong form becomes one
    // replacement character.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++offset;
        return ReplacementCharacter;
    }
    offset += length;
    return value;
}

} // namespace platform
