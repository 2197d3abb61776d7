#pragma once
// The game's common events: the one list (ctx().commonEventList), BasicData/CommonEvent.dat and
// the ".common" set files that old games insert at run time. Main thread only (the one
// data-file cursor).

#include "data/event_records.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct CommonEvent {
    int32_t id = 0; // always its index in the list
    std::string name;
    // Low 4 bits: start kind (1 autorun, 2 parallel while the condition holds, 3 parallel
    // always); high 4 bits: the comparison operator of the condition.
    uint8_t trigger = 32;
    int32_t conditionVariable = 2000000;
    int32_t conditionValue = 0;
    uint8_t numberArgumentCount = 0;
    uint8_t textArgumentCount = 0;
    // After loading, the last command has the code EndOfCommands.
    std::vector<EventCommand> commands{EventCommand()};
    // Kept for the editor; the runtime does not use them.
    std::vector<uint8_t> settingBytes{0};
    std::string settingText;
    std::vector<std::string> argumentNames = std::vector<std::string>(11);
    std::vector<uint8_t> argumentKinds = std::vector<uint8_t>(10);
    std::vector<std::vector<std::string>> argumentChoiceTexts =
        std::vector<std::vector<std::string>>(10);
    std::vector<std::vector<int32_t>> argumentChoiceValues = std::vector<std::vector<int32_t>>(10);
    std::vector<int32_t> argumentDefaults = std::vector<int32_t>(5);
    // Names of the self variables 0 to 99.
    std::array<std::string, 100> selfVariableNames;
    int32_t extraNumber = 0;
    std::string extraText1;
    // The self variable whose value a call hands back; -1 none.
    int32_t returnVariable = -1;
    std::string extraText2;

    friend bool operator==(const CommonEvent&, const CommonEvent&) = default;
};

// Indexed by common-event number. Records never move while the list grows or shrinks at its end,
// so a running command list stays valid when common events are inserted.
using CommonEventList = std::deque<CommonEvent>;

// The message box that names a common-event file damaged; shownPath as the player knows it
// (DataFolder + the file's name).
void ShowDamagedCommonEventsBox(const std::string& shownPath);

// The game's common events, beneath the data folder.
inline constexpr const char* CommonEventFileName = "BasicData/CommonEvent.dat";

// Makes the list one default record (id 0).
void InitCommonEventList();
// Appends default records or drops records from the end until the list holds count records, then
// sets every id to its index. Records that stay keep their contents.
void ResizeCommonEventList(int32_t count);

// Reads one record at the data-file cursor over the event's fields. False when the record is
// damaged (a zero tag, an empty command list, a count that does not fit); the cursor then stands
// inside the record. An unexpected block tag shows the version message box and counts as read.
bool ReadCommonEvent(CommonEvent& event);

// Reads DataFolder + fileName (below the game folder) into the list: 1 on success; 0 after a
// message box when the file is missing or damaged; -1, without a word, for a wrong version or end
// byte, which the caller reports as it sees fit. The list then has the file's length; records read
// before a damaged one stay. A failed byte-sum check moves the file aside and ends the run.
int32_t LoadCommonEvents(const std::string& fileName);
// The parse half of LoadCommonEvents on the bytes of a file already in memory.
int32_t ParseCommonEvents(std::vector<uint8_t> fileBytes, const std::string& fileName);

// Reads the ".common" file at the path (relative to the game folder) into the list from index at
// on, lengthening the list when needed. Returns the number of common events in the file; -1 when
// the path leaves the game folder, the file cannot be opened or its magic is wrong, and -1 after
// the damaged-file message box when a record is damaged.
int32_t InsertCommonEventsFromFile(const std::string& path, int32_t at);
// The parse half of InsertCommonEventsFromFile.
int32_t ParseCommonEventSet(std::vector<uint8_t> fileBytes, const std::string& path, int32_t at);
