#pragma once
// The records of event command lists and map events, shared by map files, common events, the
// map's characters and save files, with their readers at the data-file cursor.
//
// Readers throw DataFileError (data_file_reader.h) on anything the editor never writes: a read
// past the end, a negative count, an empty command list, a move-route text of length 0, a move
// route of more than MaxMoveRouteCommands commands inside a page or a command. Only the loader of
// the file catches it and reports the file as damaged.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One step of a move route. The text is kept as the bytes of the file, never converted.
struct MoveRouteCommand {
    uint8_t code = 0;
    std::vector<int32_t> arguments; // at most 255
    std::string text;               // shorter than 255 bytes

    friend bool operator==(const MoveRouteCommand&, const MoveRouteCommand&) = default;
};

// The most commands a move route may hold.
constexpr int32_t MaxMoveRouteCommands = 65536;

struct MoveRoute {
    // The route's settings, indexed 0 to 5 (files store them in the order 1, 2, 3, 0, 4, 5).
    std::array<uint8_t, 6> options{};
    std::vector<MoveRouteCommand> commands;

    friend bool operator==(const MoveRoute&, const MoveRoute&) = default;
};

struct Database;

// One event command. Argument 0 is the command code; the last command of every list read from a
// file has the code -1, the end of the list. The event compiler rewrites commands in place and
// fills the compiled fields; the loaders leave them empty.
struct EventCommand {
    std::vector<int32_t> arguments{0};
    int8_t indent = 0;
    std::vector<std::string> texts; // UTF-8
    std::vector<std::u16string> wideTexts;
    std::vector<MoveRoute> route; // 0 or 1 entries
    std::vector<int32_t> compiledNumbers;
    // The cells that the compiler bound the operands to.
    std::vector<int32_t*> compiledOperands;
    // The database of the compiled database forms.
    Database* compiledDatabase = nullptr;
    // Not 0 when an operand is bound to a database cell: the DatabaseCellGeneration() of the
    // binding. Cells of an older generation may have moved and are bound again before use.
    uint32_t compiledCellGeneration = 0;

    friend bool operator==(const EventCommand&, const EventCommand&) = default;
};

// The code that ends every command list.
constexpr int32_t EndOfCommands = -1;

struct EventPage {
    int32_t graphicNumber = -1;
    std::string graphicFile;
    // Direction, animation pattern, opacity and blend mode of the page's graphic.
    std::array<uint8_t, 4> graphicBytes{2, 1, 255, 0};
    uint8_t trigger = 0;
    // Per start condition: bit 0 = used, bits 4-7 = comparison operator.
    std::array<uint8_t, 4> conditionFlags{0x20, 0x20, 0x20, 0x20};
    std::array<int32_t, 4> conditionLeft{};
    std::array<int32_t, 4> conditionRight{};
    MoveRoute route{{0, 3, 3, 3, 3, 2}, {}};
    int32_t commandCount = 0; // as read
    std::vector<EventCommand> commands{EventCommand()};
    // Byte 0 is the shadow number; bytes 1 and 2 can be read by events.
    std::vector<uint8_t> pageBytes{0, 0, 0};

    friend bool operator==(const EventPage&, const EventPage&) = default;
};

// One map event as the map file stores it.
struct MapEventData {
    int32_t id = -1;
    std::string name;
    int32_t x = 0;
    int32_t y = 0;
    int32_t pageCount = 1; // as read
    std::vector<uint8_t> eventBytes;
    std::vector<EventPage> pages{EventPage()};

    friend bool operator==(const MapEventData&, const MapEventData&) = default;
};

// Readers at the data-file cursor, in the layouts that map files and common-event files share.

// Reads one command into a fresh record's fields: exactly the arguments, texts and route that the
// file holds. Texts of any length, converted to UTF-8 when the file's texts are not.
void ReadEventCommand(EventCommand& command);
// Reads the six options and the commands. False, with the commands untouched, when the route
// holds more than MaxMoveRouteCommands commands.
bool ReadMoveRoute(MoveRoute& route);
void ReadMoveRouteCommand(MoveRouteCommand& command);
// Reads a command count of at least 1 and that many commands into a fresh list, and ends the list
// with EndOfCommands. Returns the count.
int32_t ReadCommandList(std::vector<EventCommand>& commands);

// graphicNumber, graphicFile and graphicBytes.
void ReadPageGraphic(EventPage& page);
void ReadEventPage(EventPage& page);
// The event fields after the event tag, up to eventBytes; the pages follow in the file.
void ReadMapEventData(MapEventData& event);
