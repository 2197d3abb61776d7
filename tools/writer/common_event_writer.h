#pragma once
// Writes BasicData/CommonEvent.dat and ".common" set files.

#include "data/common_events.h"
#include "writer/byte_writer.h"
#include "writer/event_command_writer.h"
#include "writer/scrambled_file_writer.h"

#include <cstdint>
#include <vector>

namespace writer {

struct CommonEventFileContents {
    std::vector<CommonEvent> events;
    // The blocks after the setting bytes that every record holds, 0 to 4: the argument lists, the
    // self-variable names, extraText1, extraText2 with the return variable.
    int32_t blocks = 4;
    uint8_t version = 0xC9;
    uint8_t endByte = 0x90;
    ScrambleOptions header;
    TextEncoding encoding;
};

std::vector<uint8_t> WriteCommonEventFile(const CommonEventFileContents& contents);

// A ".common" set file: the magic of its encoding, the count and the records.
std::vector<uint8_t> WriteCommonEventSet(const std::vector<CommonEvent>& events, int32_t blocks,
                                         const TextEncoding& encoding);

// One record with its first blocks; the setting text is written when it has setting bytes.
void WriteCommonEventRecord(ByteWriter& out, const CommonEvent& event, int32_t blocks,
                            const TextEncoding& encoding);

} // namespace writer
