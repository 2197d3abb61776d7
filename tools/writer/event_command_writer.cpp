/*
 * Serializes event commands, their optional move route and whole command lists through a
 * ByteWriter. WriteCommandList writes a count and hands each command to WriteEventCommand, which
 * writes the command's own texts through EncodeText and passes its first route to WriteMoveRoute.
 * Move-route texts are copied byte for byte.
 */
#include "writer/event_command_writer.h"

#include "shell/text_conversion.h"

namespace writer {

// UTF-8 files take the text unchanged; otherwise legacyLocaleIndex selects the LocaleNameTable
// entry, so it must be a valid index into that table.
std::string EncodeText(const std::string& utf8, const TextEncoding& encoding) {
    if (encoding.utf8) {
        return utf8;
    }
    return Utf8ToLocaleText(utf8, LocaleNameTable[static_cast<size_t>(encoding.legacyLocaleIndex)]);
}

void WriteMoveRoute(ByteWriter& out, const MoveRoute& route) {
    for (size_t option : {1, 2, 3, 0, 4, 5}) {
        out.Byte(route.options[option]);
    }
    out.Int32(static_cast<int32_t>(route.commands.size()));
    for (const MoveRouteCommand& command : route.commands) {
        out.Byte(command.code);
        out.Byte(static_cast<uint8_t>(command.arguments.size()));
        for (int32_t argument : command.arguments) {
            out.Int32(argument);
        }
        // The length byte counts the terminating zero, which the bytes end with.
        const auto length = static_cast<uint8_t>(command.text.size() + 1);
        out.Byte(length);
        for (size_t i = 0; i < length; ++i) {
            out.Byte(i < command.text.size() ? static_cast<uint8_t>(command.text[i]) : 0);
        }
    }
}

void WriteEventCommand(ByteWriter& out, const EventCommand& command, const TextEncoding& encoding) {
    out.Byte(static_cast<uint8_t>(command.arguments.size()));
    for (int32_t argument : command.arguments) {
        out.Int32(argument);
    }
    // The indent goes out as one unsigned byte, so an indent of -1 is stored as 255.
    out.Byte(static_cast<uint8_t>(command.indent));
    out.Byte(static_cast<uint8_t>(command.texts.size()));
    for (const std::string& text : command.texts) {
        out.Text(EncodeText(text, encoding));
    }
    // Only the first route is written; any later entries in command.route never reach the file.
    out.Byte(command.route.empty() ? 0 : 1);
    if (!command.route.empty()) {
        WriteMoveRoute(out, command.route.front());
    }
}

void WriteCommandList(ByteWriter& out, const std::vector<EventCommand>& commands,
                      const TextEncoding& encoding) {
    out.Int32(static_cast<int32_t>(commands.size()));
    for (const EventCommand& command : commands) {
        WriteEventCommand(out, command, encoding);
    }
}

} // namespace writer
