/*
 * Generates synthetic image, sound and text bytes of exactly the requested size from a seed, with
 * no clock or shared state, so the same kind, size and seed always give the same bytes.
 * MakeGameData builds one GameLikeRandom per call from the seed and the kind, then hands it to
 * that kind's generator, which draws from it in a fixed order while it fills the buffer.
 */
#include "game_like_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

namespace {

class GameLikeRandom {
public:
    explicit GameLikeRandom(uint64_t seed) : state_(seed * 2654435761u + 0x2545F4914F6CDD1Dull) {}
    uint32_t Next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        // Keeping the state's top bits after a shift of 33 leaves 31 bits, so Next is always below
        // 2^31.
        return static_cast<uint32_t>(state_ >> 33);
    }
    uint32_t Below(uint32_t limit) { return Next() % limit; }

private:
    uint64_t state_;
};

// 32-bit pixels in 64 x 64 blocks: a flat colour, a gradient or a texture of small noise around
// a colour, as sprites, tiles and backgrounds have them before compression.
std::vector<uint8_t> ImageBytes(size_t size, GameLikeRandom& random) {
    constexpr size_t Width = 512;
    constexpr size_t Block = 64;
    std::vector<uint8_t> bytes(size);
    const size_t pixels = size / 4;
    // There are eight blocks per 512-pixel row, and the extra block row covers a partial last row.
    // For example, 1 MiB gives 262,144 pixels, 512 rows, 8 + 1 block rows and so 72 blocks.
    std::vector<uint32_t> blockColour((Width / Block) * (pixels / Width / Block + 1));
    std::vector<uint8_t> blockStyle(blockColour.size());
    for (size_t i = 0; i < blockColour.size(); ++i) {
        blockColour[i] = random.Next() | 0xFF000000u;
        blockStyle[i] = static_cast<uint8_t>(random.Below(3));
    }
    for (size_t p = 0; p < pixels; ++p) {
        const size_t x = p % Width;
        const size_t y = p / Width;
        const size_t block = (y / Block) * (Width / Block) + x / Block;
        uint32_t colour = blockColour[block];
        if (blockStyle[block] == 1) {
            // For a gradient, the column adds up to 126 to the lowest byte and the row adds
            // multiples of 512 from the second byte up; carries can spill into the next byte.
            colour += static_cast<uint32_t>((x % Block) * 2 + ((y % Block) << 9));
        } else if (blockStyle[block] == 2) {
            // For noise, one value from 0 to 7 is XORed into each of the three lower bytes. It is
            // drawn once per pixel, so the draws that follow depend on how many noisy pixels came
            // before.
            colour ^= random.Below(8) * 0x010101u;
        }
        std::memcpy(bytes.data() + p * 4, &colour, 4);
    }
    // A size not divisible by 4 ends in up to three random bytes.
    for (size_t i = pixels * 4; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(random.Next());
    }
    return bytes;
}

// 16-bit stereo samples at 44,100 Hz: three tones under a slow swell, with a little noise.
std::vector<uint8_t> SoundBytes(size_t size, GameLikeRandom& random) {
    std::vector<uint8_t> bytes(size);
    const double base = 110.0 * (1 + random.Below(8));
    // Each frame is four bytes, left sample then right; one to three trailing bytes stay zero.
    for (size_t frame = 0; frame * 4 + 4 <= size; ++frame) {
        const double t = static_cast<double>(frame) / 44100.0;
        const double swell = 0.5 + 0.5 * std::sin(t * 0.7);
        const double wave = std::sin(t * base * 6.2832) * 0.5 +
                            std::sin(t * base * 1.5 * 6.2832) * 0.3 +
                            std::sin(t * base * 2.01 * 6.2832) * 0.2;
        for (int channel = 0; channel < 2; ++channel) {
            // The tone weights sum to 1, so samples stay within about ±12,032 and fit int16; each
            // channel draws its own noise from -32 to 31.
            const auto sample = static_cast<int16_t>(wave * swell * 12000.0 +
                                                     static_cast<int32_t>(random.Below(64)) - 32);
            std::memcpy(bytes.data() + frame * 4 + static_cast<size_t>(channel) * 2, &sample, 2);
        }
    }
    return bytes;
}

// Event scripts and CSV-like lines: words of a small vocabulary with numbers between them.
std::vector<uint8_t> GameLikeTextBytes(size_t size, GameLikeRandom& random) {
    static const char* const words[] = {
        "こんにちは", "勇者様",   "この村は", "Hero ", "the castle ", "北の洞窟",   "gold ", "\\n",
        "ありがとう", "\\v[12] ", "monster ", "宝箱",  "door ",       "message\r\n"};
    std::string text;
    while (text.size() < size) {
        text += words[random.Below(static_cast<uint32_t>(std::size(words)))];
        if (random.Below(4) == 0) {
            text += std::to_string(random.Below(10000)) + ",";
        }
    }
    // Words are appended whole, so cutting to size can end inside a multi-byte character.
    return std::vector<uint8_t>(text.begin(), text.begin() + static_cast<ptrdiff_t>(size));
}

} // namespace

const char* GameDataKindName(GameDataKind kind) {
    switch (kind) {
    case GameDataKind::Image:
        return "image";
    case GameDataKind::Sound:
        return "sound";
    default:
        return "text";
    }
}

std::vector<uint8_t> MakeGameData(GameDataKind kind, size_t size, uint64_t seed) {
    // Tripling the seed and adding the kind gives each kind its own stream for one seed: seed 5
    // passes 15, 16 and 17 for image, sound and text.
    GameLikeRandom random(seed * 3 + static_cast<uint64_t>(kind));
    switch (kind) {
    case GameDataKind::Image:
        return ImageBytes(size, random);
    case GameDataKind::Sound:
        return SoundBytes(size, random);
    default:
        return GameLikeTextBytes(size, random);
    }
}
