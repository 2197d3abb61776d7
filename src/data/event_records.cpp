#include "data/event_records.h"

#include "data/data_file_reader.h"

#include <algorithm>
#include <limits>

namespace {

// Command texts are staged in a block sized from their length, so they have no fixed limit.
constexpr int32_t kUnlimitedRecordStaging = std::numeric_limits<int32_t>::max();
// The smallest command in a file: argument count, indent, text count and route flag.
constexpr int32_t kMinCommandBytes = 4;
// The smallest move-route command: code, argument count, text length and the text's zero.
constexpr int32_t kMinRouteCommandBytes = 4;

// A signed element count of a command; the editor never writes a negative one.
int32_t ReadCommandElementCount() {
    const int8_t count = ReadSignedByte();
    if (count < 0) {
        throw DataFileError("negative count in an event command");
    }
    return count;
}

// A byte list that grows to the count read when it is shorter and is filled from index 0.
void ReadGrowingByteList(std::vector<uint8_t>& bytes) {
    const int32_t count = ReadCount(1);
    if (bytes.size() < static_cast<size_t>(count)) {
        bytes.resize(static_cast<size_t>(count));
    }
    for (int32_t i = 0; i < count; ++i) {
        bytes[static_cast<size_t>(i)] = ReadByte();
    }
}

} // namespace

void ReadMoveRouteCommand(MoveRouteCommand& command) {
    command.code = ReadByte();
    const uint8_t argumentCount = ReadByte();
    command.arguments.assign(argumentCount, 0);
    ReadInt32Array(command.arguments);
    const uint8_t textLength = ReadByte();
    if (textLength == 0) {
        throw DataFileError("move-route text of length 0");
    }
    std::string text;
    for (uint8_t i = 0; i < textLength; ++i) {
        text.push_back(static_cast<char>(ReadByte()));
    }
    // The text ends at its first zero byte, as a staged copy does.
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) {
        text.resize(zero);
    }
    command.text = std::move(text);
}

bool ReadMoveRoute(MoveRoute& route) {
    // Stored in the order 1, 2, 3, 0, 4, 5.
    for (size_t option : {1, 2, 3, 0, 4, 5}) {
        route.options[option] = ReadByte();
    }
    const int32_t count = ReadInt32();
    if (count > MaxMoveRouteCommands) {
        return false;
    }
    if (count < 0 ||
        static_cast<int64_t>(count) * kMinRouteCommandBytes > RemainingDataFileBytes()) {
        throw DataFileError("move-route command count does not fit in the data file");
    }
    route.commands.assign(static_cast<size_t>(count), MoveRouteCommand());
    for (MoveRouteCommand& command : route.commands) {
        ReadMoveRouteCommand(command);
    }
    return true;
}

namespace {

std::vector<int32_t> ReadCommandArguments() {
    std::vector<int32_t> arguments(static_cast<size_t>(ReadCommandElementCount()));
    ReadInt32Array(arguments);
    // Every command has its code; one stored without arguments does nothing.
    if (arguments.empty()) {
        arguments.push_back(0);
    }
    return arguments;
}

// Built around its arguments: a default command would allocate a code only to drop it.
EventCommand CommandWithArguments(std::vector<int32_t> arguments) {
    return EventCommand{.arguments = std::move(arguments),
                        .indent = 0,
                        .texts = {},
                        .wideTexts = {},
                        .route = {},
                        .compiledNumbers = {},
                        .compiledOperands = {},
                        .compiledDatabase = nullptr,
                        .compiledCellGeneration = 0};
}

// The fields of a command after its arguments.
void ReadCommandTextsAndRoute(EventCommand& command) {
    command.indent = ReadSignedByte();
    command.texts.assign(static_cast<size_t>(ReadCommandElementCount()), std::string());
    for (std::string& text : command.texts) {
        text = ReadText(kUnlimitedRecordStaging);
    }
    const int8_t routeFlag = ReadSignedByte();
    command.route.clear();
    if (routeFlag >= 1) {
        command.route.resize(1);
        // The rest of a command behind a refused route cannot be found again.
        if (!ReadMoveRoute(command.route.front())) {
            throw DataFileError("move route of an event command too long");
        }
    }
}

} // namespace

void ReadEventCommand(EventCommand& command) {
    command.arguments = ReadCommandArguments();
    ReadCommandTextsAndRoute(command);
}

int32_t ReadCommandList(std::vector<EventCommand>& commands) {
    const int32_t count = ReadCount(kMinCommandBytes);
    if (count == 0) {
        throw DataFileError("empty command list");
    }
    commands.clear();
    commands.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        commands.push_back(CommandWithArguments(ReadCommandArguments()));
        ReadCommandTextsAndRoute(commands.back());
    }
    commands.back().arguments.front() = EndOfCommands;
    return count;
}

void ReadPageGraphic(EventPage& page) {
    page.graphicNumber = ReadInt32();
    page.graphicFile = ReadText();
    for (uint8_t& value : page.graphicBytes) {
        value = ReadByte();
    }
}

void ReadEventPage(EventPage& page) {
    ReadByte(); // page tag
    ReadPageGraphic(page);
    page.trigger = ReadByte();
    for (uint8_t& flags : page.conditionFlags) {
        flags = ReadByte();
    }
    for (int32_t& left : page.conditionLeft) {
        left = ReadInt32();
    }
    for (int32_t& right : page.conditionRight) {
        right = ReadInt32();
    }
    if (!ReadMoveRoute(page.route)) {
        throw DataFileError("move route of an event page too long");
    }
    page.commandCount = ReadCommandList(page.commands);
    ReadGrowingByteList(page.pageBytes);
    ReadByte(); // closing tag
}

void ReadMapEventData(MapEventData& event) {
    ReadInt32(); // not used
    event.id = ReadInt32();
    event.name = ReadText();
    event.x = ReadInt32();
    event.y = ReadInt32();
    event.pageCount = ReadInt32();
    ReadGrowingByteList(event.eventBytes);
}
