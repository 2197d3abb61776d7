#include "demo_scribe.h"

#include "writer/event_command_writer.h"

#include <string>

namespace {

using writer::Command;

constexpr int32_t kScribeMessage = 101;
constexpr int32_t kStringOperation = 122;
constexpr int32_t kVariableOperationPlus = 124;
constexpr int32_t kAutoInput = 125;
constexpr int32_t kInputPermission = 126;
constexpr int32_t kDatabaseCommand = 250;
constexpr int32_t kDatabaseCsvCommand = 251;
constexpr int32_t kSystemCommand = 10001;

// String variables 0 to 3: the hero's name, the message line, the copied file, its first line.
constexpr int32_t kNameText = 3000000;
constexpr int32_t kLineText = 3000001;
constexpr int32_t kCopyText = 3000002;
constexpr int32_t kHeaderText = 3000003;

// The Variable database's type 0 holds the party: item 0 the name, 1 the level, 2 the HP.
constexpr int32_t kPartyType = 0;
constexpr int32_t kHeroRecord = 0;
constexpr int32_t kNameItem = 0;
constexpr int32_t kLevelItem = 1;

// The database command's flags word: value form in bits 0-3, assignment kind in 4-7, the
// database in 8-11 (0 the Variable database), the direction in 12-15.
constexpr int32_t kTextOfCommand = 2;
constexpr int32_t kAddKind = 1 << 4;
constexpr int32_t kRead = 1 << 12;
// The CSV command's operation 1 writes the type into the file.
constexpr int32_t kExportCsv = 1 << 12;
// Variable operation plus: the map-cell category, property 1 (the event standing on the cell).
constexpr int32_t kEventOnCell = 2 << 12 | 1 << 16;
// The string operation's option word: the source kind in bits 0-3, the operation in 8-11.
constexpr int32_t kFromSlot = 1;
constexpr int32_t kReadFile = 5 << 8;
constexpr int32_t kWriteFile = 6 << 8;
constexpr int32_t kTakeFirstLine = 3 << 8;
constexpr int32_t kAfterMatch = 11 << 8;
constexpr int32_t kCopyFile = 18;
// The basic buttons' bits of the input commands: cancel, and the right direction; the permission
// mode in bits 8-9 (0 allowed, 2 forbidden).
constexpr int32_t kCancelButton = 1 << 1;
constexpr int32_t kRightDirection = 1 << 6;
constexpr int32_t kForbidden = 2 << 8;

std::vector<EventCommand> RaiseTheHero() {
    return {Command({kDatabaseCommand, kPartyType, kHeroRecord, kLevelItem, kAddKind,
                     DemoScribeLevelGain}),
            Command({kDatabaseCommand, kPartyType, kHeroRecord, kNameItem,
                     kTextOfCommand | kAddKind, 0},
                    0, {DemoScribeTitle}),
            Command({kDatabaseCommand, kPartyType, kHeroRecord, kLevelItem, kRead,
                     DemoScribeLevelVariable}),
            Command({kDatabaseCommand, kPartyType, kHeroRecord, kNameItem, kRead, kNameText})};
}

// The line the message shows, kept in a text file too.
std::vector<EventCommand> BuildTheLine() {
    return {Command({kStringOperation, kLineText, 0, 0}, 0, {"\\s[0] is now level \\v[4]."}),
            Command({kStringOperation, kLineText, kWriteFile, 0, 0}, 0, {DemoScribeMessageFile})};
}

// Exports the party, copies the file and reads the level back from the copy: its header line
// taken off, the text after the name's closing quote starts with the level.
std::vector<EventCommand> ExportCopyAndReadBack() {
    const std::string copy = std::string(DemoScribeCsvFile) + ">>" + DemoScribeCopyFile;
    return {Command({kDatabaseCsvCommand, kPartyType, kHeroRecord, 0, kExportCsv, 1}, 0,
                    {DemoScribeCsvFile}),
            Command({kSystemCommand, kCopyFile}, 0, {copy}),
            Command({kStringOperation, kCopyText, kReadFile, 0, 0}, 0, {DemoScribeCopyFile}),
            Command({kStringOperation, kHeaderText, kFromSlot | kTakeFirstLine, kCopyText}),
            Command({kStringOperation, kCopyText, kAfterMatch, 0}, 0, {"\","}),
            Command({kStringOperation, DemoScribeCopiedLevelVariable, kFromSlot, kCopyText})};
}

} // namespace

MapEventData DemoScribe(int32_t id) {
    MapEventData scribe;
    scribe.id = id;
    scribe.name = "Scribe";
    scribe.x = DemoScribeX;
    scribe.y = DemoScribeY;
    EventPage& page = scribe.pages[0];
    page.graphicFile = "CharaChip/Guard.png";
    page.commands = {Command(
        {kVariableOperationPlus, DemoScribeEventVariable, kEventOnCell, DemoScribeX, DemoScribeY})};
    for (const auto& part : {RaiseTheHero(), BuildTheLine(), ExportCopyAndReadBack()}) {
        page.commands.insert(page.commands.end(), part.begin(), part.end());
    }
    // The record is read to its end: cancel does not close it. Then the scribe sends the player
    // on a step to the right.
    const std::vector<EventCommand> ending = {
        Command({kInputPermission, kCancelButton | kForbidden, 0}),
        Command({kScribeMessage}, 0, {"\\s[1]\nThe copied record says level \\v[6]."}),
        Command({kInputPermission, kCancelButton, 0}), Command({kAutoInput, kRightDirection, 0, 0}),
        Command({0})};
    page.commands.insert(page.commands.end(), ending.begin(), ending.end());
    return scribe;
}
