#pragma once
// Writes event command lists and move routes in the layout that map files, common-event files and
// save files share, and the texts of those files in their encoding.

#include "data/event_records.h"
#include "writer/byte_writer.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace writer {

// One event command: its arguments (argument 0 the code), indent and texts.
inline EventCommand Command(std::vector<int32_t> arguments, int8_t indent = 0,
                            std::vector<std::string> texts = {}) {
    EventCommand command;
    command.arguments = std::move(arguments);
    command.indent = indent;
    command.texts = std::move(texts);
    return command;
}

// How a file stores its texts: UTF-8, or the legacy code page of a LocaleNameTable entry.
struct TextEncoding {
    bool utf8 = true;
    int32_t legacyLocaleIndex = 1;
};

// A UTF-8 text in the file's encoding.
std::string EncodeText(const std::string& utf8, const TextEncoding& encoding);

// Options in the stored order 1, 2, 3, 0, 4, 5; argument counts as their low 8 bits and text
// lengths as (length + 1) modulo 256. Command texts are written as their bytes, never converted.
void WriteMoveRoute(ByteWriter& out, const MoveRoute& route);
// The arguments, indent, texts and, when the command has one, its route (flag 1), else flag 0.
void WriteEventCommand(ByteWriter& out, const EventCommand& command, const TextEncoding& encoding);
// The command count followed by the commands.
void WriteCommandList(ByteWriter& out, const std::vector<EventCommand>& commands,
                      const TextEncoding& encoding);

} // namespace writer
