#pragma once
// What the data floor asks of the floors above it: for its HTTP transfer the play time and storing
// the text it received, and ending the game when a close is requested while a data file is read.
// The application installs the answers when it makes its context; until then the play time stands
// at second 0, a received text is stored nowhere and a read goes on through a close request.

#include <cstdint>
#include <string>

struct DataUpcalls {
    // The current play-time second.
    int32_t (*playTimeSeconds)() = nullptr;
    // Compiles the received text for the event (variable and formatting codes) and stores it in
    // the string variable.
    void (*storeReceivedText)(int32_t variable, const std::string& text, int32_t mapEventId,
                              int32_t commonEventId, int32_t mapId) = nullptr;
    // Ends the game as a close request ends it; does not return. Called from inside a long read,
    // scramble or parse of a data file, instead of going on with a file nobody waits for.
    void (*closeGame)() = nullptr;
};

void InstallDataUpcalls(const DataUpcalls& upcalls);

int32_t PlayTimeSecondsNow();
void StoreReceivedText(int32_t variable, const std::string& text, int32_t mapEventId,
                       int32_t commonEventId, int32_t mapId);
// Called when a close was requested while a data file is read: ends the game, once installed.
void CloseGameDuringDataRead();
