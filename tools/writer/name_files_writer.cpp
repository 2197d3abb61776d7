/*
 * Builds the two name files from pseudo-random filler plus a few header bytes. The key text is
 * spread thinly through a data area, that area is XORed with a generator seeded by the file's seed
 * byte, and a check byte just past the area is left unscrambled. Both writers follow the same
 * order: filler, header bytes, text, scramble, check byte. The seed and length bytes lie before
 * the scrambled range, so they stay plain, while the key text inside it is scrambled.
 */
#include "writer/name_files_writer.h"

#include "data/data_location.h"

namespace writer {

namespace {

// Microsoft's rand(): the stream both files are scrambled with.
class MsRand {
public:
    explicit MsRand(uint32_t seed) : state_(seed) {}
    uint32_t Next() {
        // The 32-bit state wraps mod 2^32, and each call yields 15 bits.
        state_ = state_ * 214013u + 2531011u;
        return (state_ >> 16) & 0x7FFFu;
    }

private:
    uint32_t state_;
};

// Filler that hides the key text among other bytes.
std::vector<uint8_t> Filler(size_t size) {
    std::vector<uint8_t> bytes(size);
    // A fixed start state, so every file of a given size gets the same filler.
    uint32_t state = 0x1234567u;
    for (uint8_t& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

void Scramble(std::vector<uint8_t>& bytes, size_t start, size_t end, uint8_t seed) {
    MsRand rand(seed);
    // Stops at the end of a short file, so damaged sizes still scramble the bytes they have.
    for (size_t i = start; i < end && i < bytes.size(); ++i) {
        // Only the top 3 of the 15 bits are kept, so each byte is XORed with a value from 0 to 7.
        bytes[i] ^= static_cast<uint8_t>(rand.Next() >> 12);
    }
}

void PlaceText(std::vector<uint8_t>& bytes, const std::string& text, size_t start, size_t span) {
    if (text.empty()) {
        return;
    }
    // Characters sit step bytes apart; for example, 5 characters in a 22705-byte span land every
    // 4541 bytes from start. A text longer than the span gives step 0, and every character then
    // lands on start, the last one staying.
    const size_t step = span / text.size();
    for (size_t k = 0; k < text.size(); ++k) {
        if (start + k * step < bytes.size()) {
            bytes[start + k * step] = static_cast<uint8_t>(text[k]);
        }
    }
}

} // namespace

std::vector<uint8_t> WriteDataNameFile(const DataNameFileOptions& options) {
    std::vector<uint8_t> bytes = Filler(options.size);
    bytes[2] = options.extensionIndex;
    bytes[4] = options.seed;
    bytes[19] = static_cast<uint8_t>(options.keyText.size());
    PlaceText(bytes, options.keyText, 30, 22705);
    // Offsets 20 to 23734 are scrambled; the check byte after them is not.
    Scramble(bytes, 20, 23735, options.seed);
    // A file too short to reach the check offset gets no check byte.
    if (bytes.size() > 23735) {
        bytes[23735] = options.goodCheckByte ? DataNameFileCheckValue
                                             : static_cast<uint8_t>(DataNameFileCheckValue ^ 0xFF);
    }
    return bytes;
}

std::vector<uint8_t> WriteNameStore(const NameStoreOptions& options) {
    std::vector<uint8_t> bytes = Filler(options.size);
    bytes[4] = options.seed;
    bytes[9] = static_cast<uint8_t>(options.keyText.size());
    PlaceText(bytes, options.keyText, 20, 16705);
    Scramble(bytes, 10, 17725, options.seed);
    if (bytes.size() > 17725) {
        bytes[17725] = options.goodCheckByte ? NameStoreCheckValue
                                             : static_cast<uint8_t>(NameStoreCheckValue ^ 0xFF);
    }
    return bytes;
}

} // namespace writer
