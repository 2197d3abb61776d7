/*
 * Builds save files. SaveBodyHead gives the opening fields of a plain body, and WriteSaveFileBytes
 * places a finished plain body after a 20-byte header and passes it through ScrambleBytes, which
 * leaves it plain when every seed is zero.
 */
#include "writer/save_file_writer.h"

#include "writer/byte_writer.h"
#include "writer/scrambled_file_writer.h"

#include <algorithm>

namespace writer {

std::vector<uint8_t> SaveBodyHead(std::string_view title, int16_t version) {
    ByteWriter body;
    body.Byte(0x19);
    // The length counts the terminating zero: a 4-character title writes 5.
    body.Int16(static_cast<int16_t>(title.size() + 1));
    body.Bytes({reinterpret_cast<const uint8_t*>(title.data()), title.size()});
    body.Byte(0);
    body.Int16(version);
    return body.Take();
}

std::vector<uint8_t> WriteSaveFileBytes(std::span<const uint8_t> plainBody,
                                        const SaveFileOptions& options) {
    // Seeded means at least one seed is nonzero.
    const bool seeded = options.seeds != std::array<uint8_t, 3>{};
    uint8_t sum = 0;
    for (const uint8_t byte : plainBody) {
        sum = static_cast<uint8_t>(sum + byte);
    }
    // Filler bytes that differ from every meaningful value, so a reader that looks at them shows.
    constexpr size_t bodyStart = 20;
    // Header bytes not set below stay 0x7E.
    std::vector<uint8_t> file(bodyStart + plainBody.size(), 0x7E);
    file[0] = options.seeds[0];
    file[3] = options.seeds[1];
    file[9] = options.seeds[2];
    // The sum wraps mod 256 and covers the plain, unscrambled body; an unseeded file gets 0 unless
    // checkByte overrides it.
    file[2] = options.checkByte.value_or(seeded ? sum : 0);
    file[6] = options.textsByte;
    file[8] = 0;
    std::copy(plainBody.begin(), plainBody.end(), file.begin() + bodyStart);
    ScrambleBytes(std::span<uint8_t>(file).subspan(bodyStart), options.seeds);
    return file;
}

} // namespace writer
