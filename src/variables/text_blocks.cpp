/*
 * Encodes and decodes the block format. TextBlockStep and ReadTextBlock let walkers move over
 * blocks by their length byte. The digit functions turn values into base-64 bytes offset by
 * TextDigitOffset and back. MakeTextBlock uses ShapeOf to lay out a block's parameters, then
 * prefixes opener, length and code.
 */
#include "variables/text_blocks.h"

#include <algorithm>

namespace {

char DigitByte(int32_t digit) {
    return static_cast<char>(static_cast<uint8_t>(digit + TextDigitOffset));
}

int32_t DigitAt(std::string_view digits, size_t index) {
    // A digit past the end of the given bytes counts as 0.
    if (index >= digits.size()) {
        return 0;
    }
    return static_cast<uint8_t>(digits[index]) - TextDigitOffset;
}

// The bytes after the code of each block that compilation writes: the digit count and whether a
// fixed 0x01 ends the block.
struct BlockShape {
    int digits;
    bool closingByte;
};

BlockShape ShapeOf(TextBlockCode code) {
    switch (code) {
    case TextBlockCode::Colour:
    case TextBlockCode::TypingSpeed:
        return {3, true};
    case TextBlockCode::FontSize:
    case TextBlockCode::LineHeight:
    case TextBlockCode::MoveX:
    case TextBlockCode::MoveY:
    case TextBlockCode::PenX:
    case TextBlockCode::PenY:
    case TextBlockCode::EdgeWidth:
    case TextBlockCode::LineStartX:
    case TextBlockCode::FontSizeAdd:
        return {2, true};
    case TextBlockCode::LineSpacing:
        return {2, false};
    case TextBlockCode::Icon:
    case TextBlockCode::IconNearest:
    case TextBlockCode::EdgeColour:
    case TextBlockCode::ShadowColour:
    case TextBlockCode::IconSize:
        return {3, false};
    default:
        // Parameterless codes, plus Narrowing and FontSlot, which MakeTextBlock lays out before
        // asking for a shape.
        return {0, false};
    }
}

} // namespace

size_t TextBlockStep(std::string_view text, size_t at) {
    size_t step = 1;
    if (at + 1 < text.size()) {
        // The length byte is read as signed: 0x80 to 0xFF count as 0, giving a step of 1.
        step += static_cast<size_t>(std::max<int8_t>(static_cast<int8_t>(text[at + 1]), 0));
    }
    // Cut to the bytes left: at 2 in a four-byte text with L = 5 the step is 2, not 6; an at at or
    // past the end gives 0.
    return std::min(step, text.size() - std::min(at, text.size()));
}

TextBlock ReadTextBlock(std::string_view text, size_t at) {
    TextBlock block;
    // At least 1, so a reader at the end still advances.
    block.length = std::max<size_t>(TextBlockStep(text, at), 1);
    // The code is read only when the block's own length reaches it; with length 3 the parameters
    // are empty.
    if (block.length > 2) {
        block.code = static_cast<uint8_t>(text[at + 2]);
        block.parameters = text.substr(at + 3, block.length - 3);
    }
    return block;
}

std::string EncodeTextDigits2(int32_t value) {
    // 1000 gives digits 15 and 40, bytes 29 and 54; DecodeTextDigits2 returns (29 - 14) * 64 + (54
    // - 14) = 1000.
    return {DigitByte(value / 64), DigitByte(value % 64)};
}

std::string EncodeTextDigits3(int32_t value) {
    return {DigitByte(value / 4096), DigitByte(value / 64 % 64), DigitByte(value % 64)};
}

int32_t DecodeTextDigits2(std::string_view digits) {
    return DigitAt(digits, 0) * 64 + DigitAt(digits, 1);
}

int32_t DecodeTextDigits3(std::string_view digits) {
    return DigitAt(digits, 0) * 4096 + DigitAt(digits, 1) * 64 + DigitAt(digits, 2);
}

std::string MakeTextBlock(TextBlockCode code, int32_t storedValue) {
    std::string parameters;
    if (code == TextBlockCode::Narrowing || code == TextBlockCode::FontSlot) {
        // These two codes store the value as one raw byte, not as digits; FontSlot then adds its
        // closing 0x01.
        parameters += static_cast<char>(static_cast<uint8_t>(storedValue));
        if (code == TextBlockCode::FontSlot) {
            parameters += TextBlockOpener;
        }
    } else {
        const BlockShape shape = ShapeOf(code);
        if (shape.digits == 2) {
            parameters = EncodeTextDigits2(storedValue);
        } else if (shape.digits == 3) {
            parameters = EncodeTextDigits3(storedValue);
        }
        if (shape.closingByte) {
            parameters += TextBlockOpener;
        }
    }
    // The length byte counts itself, the code and the parameters: Icon's three digits give L = 5,
    // a six-byte block.
    std::string block{TextBlockOpener, static_cast<char>(parameters.size() + 2),
                      static_cast<char>(code)};
    return block + parameters;
}
