#pragma once
// The byte format of compiled text. Outside blocks it is UTF-8; the byte 0x01 always opens a
// block: 0x01, a length byte L (read signed), the block code, then L - 2 parameter bytes; the
// whole block is L + 1 bytes. Readers step over a block by its length byte, never by an end byte.
//
// Number parameters are base-64 digits, most significant first, each plus 14, so no parameter
// byte is 0x00 or 0x01. The first digit carries the whole quotient and may exceed 63.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr char TextBlockOpener = '\x01';
inline constexpr int32_t TextDigitOffset = 14;

// The block codes. Codes 8, 10, 13 and 28 are never written.
enum class TextBlockCode : uint8_t {
    Backslash = 1,     // 01 02 01: a literal backslash
    Colour = 2,        // 01 06 02 d1 d2 d3 01: colour row n, 0..9999
    FontSize = 3,      // 01 05 03 d1 d2 01: font size n, 2..999
    LineHeight = 4,    // 01 05 04 d1 d2 01: line height n, 1..screen width
    EdgeOn = 5,        // 01 02 05
    EdgeOff = 6,       // 01 02 06
    Narrowing = 7,     // 01 03 07 b: b = n + 120, n -100..100
    Ruby = 9,          // 01 02 09: base text, ",", reading and "]" follow as plain text
    InstantOff = 11,   // 01 02 0B
    TypingSpeed = 12,  // 01 06 0C d1 d2 d3 01: n 1..60000, or 65535 for the game's default
    Pause = 14,        // 01 02 0E
    WaitForKey = 15,   // 01 02 0F
    AutoClose = 16,    // 01 02 10
    FontSlot = 17,     // 01 04 11 b 01: b = n + 14, n 0..3
    LineSpacing = 18,  // 01 04 12 d1 d2: n + 1000, n -1000..1000
    AlignLeft = 19,    // 01 02 13
    AlignCentre = 20,  // 01 02 14
    AlignRight = 21,   // 01 02 15
    Icon = 22,         // 01 05 16 d1 d2 d3: icon n, 0..9999
    Image = 23,        // 01 02 17: file name and "]" follow as plain text
    MoveX = 24,        // 01 05 18 d1 d2 01: n + 5000, n -5000..5000
    MoveY = 25,        // 01 05 19 d1 d2 01: n + 5000
    AntialiasOn = 26,  // 01 02 1A
    AntialiasOff = 27, // 01 02 1B
    PenX = 29,         // 01 05 1D d1 d2 01: n + 5000
    PenY = 30,         // 01 05 1E d1 d2 01: n + 5000
    IconNearest = 31,  // 01 05 1F d1 d2 d3: icon n, 0..9999, nearest-neighbour filtering
    InstantOn = 32,    // 01 02 20
    EdgeColour = 33,   // 01 05 21 d1 d2 d3: n + 1, n -1..9999
    ImageNearest = 34, // 01 02 22: file name and "]" follow as plain text
    EdgeWidth = 35,    // 01 05 23 d1 d2 01: n 1..5
    ShadowColour = 36, // 01 05 24 d1 d2 d3: n + 1, n -1..9999
    IconSize = 37,     // 01 05 25 d1 d2 d3: percent n, 0..999
    LineStartX = 38,   // 01 05 26 d1 d2 01: n + 5000
    FontSizeAdd = 39,  // 01 05 27 d1 d2 01: n + 5000
    ShadowOn = 40,     // 01 02 28
    ShadowOff = 41,    // 01 02 29
};

// The offsets taken off stored values to give the signed n of a block.
inline constexpr int32_t TextPositionOffset = 5000; // MoveX, MoveY, PenX, PenY, LineStartX,
                                                    // FontSizeAdd
inline constexpr int32_t TextSpacingOffset = 1000;  // LineSpacing
inline constexpr int32_t TextNarrowingOffset = 120; // Narrowing
inline constexpr int32_t TextColourRowOffset = 1;   // EdgeColour, ShadowColour
inline constexpr int32_t TextDefaultTypingSpeed = 65535;

// One block as it stands in a text. `length` is the whole block (L + 1) cut to what the text
// holds, so that `at + length` never passes the end; `parameters` are the bytes after the code
// that lie inside both the block and the text.
struct TextBlock {
    uint8_t code = 0;
    size_t length = 1;
    std::string_view parameters;
};

// The number of bytes a walker steps over for the block whose opener is at `at`: L + 1, where a
// negative L or a missing length byte counts as 0 (so a damaged block never steps backwards) and
// the step ends at the end of the text.
size_t TextBlockStep(std::string_view text, size_t at);
// The block at `at` (which holds 0x01); a block without its code byte has code 0.
TextBlock ReadTextBlock(std::string_view text, size_t at);

// Two- and three-digit parameters. Encoding expects 0 <= v and a first digit that fits a byte
// (v <= 15,487 for two digits); decoding reads as many bytes as are given, up to the count, and
// treats missing digits as 0.
std::string EncodeTextDigits2(int32_t value);
std::string EncodeTextDigits3(int32_t value);
int32_t DecodeTextDigits2(std::string_view digits);
int32_t DecodeTextDigits3(std::string_view digits);

// The whole block for a code and its stored value (offsets already added), as compilation writes
// it. Parameterless codes ignore the value.
std::string MakeTextBlock(TextBlockCode code, int32_t storedValue = 0);
