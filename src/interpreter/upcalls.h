#pragma once
// What the interpreter core asks of the floors above it: the current map and its characters,
// whether a screen transition waits for its capture, to close the windows of a context it abandons
// and forget a context that is removed, and the key input command's wait. The application installs
// the answers when it makes its context; until then the core sees an empty map (no events, no
// characters, nothing moving, scrolling or transferring), no transition, and a wait for a key ends
// at once.

#include "data/event_records.h"

#include <cstdint>
#include <vector>

struct EventInterpreter;

struct InterpreterUpcalls {
    // Whether the character that a reference names (-1 the context's own event, -2 the player,
    // -3 to -7 party members 1 to 5, 0 and up a map event) exists, and its reference number.
    bool (*characterExists)(const EventInterpreter& context, int32_t reference) = nullptr;
    int32_t (*characterReferenceNumber)(const EventInterpreter& context,
                                        int32_t reference) = nullptr;
    // True while that character moves along a route.
    bool (*characterOnRoute)(const EventInterpreter& context, int32_t reference) = nullptr;
    // True while the player, a party member or a map event moves along a route.
    bool (*anyCharacterOnRoute)() = nullptr;
    bool (*isScrolling)() = nullptr;
    // True while a transfer to another map than the current one waits for the next frame.
    bool (*transferToAnotherMapPending)() = nullptr;

    // Asks the map events to choose their pages again before the next event starts.
    void (*requestEventRefresh)() = nullptr;
    // Chooses the pages again when that was asked.
    void (*refreshEventsIfRequested)() = nullptr;
    // The first map event with a start request that no parallel page runs: its request is taken
    // (an autorun start keeps it) and it turns toward the player; null when none. eventId receives
    // its number.
    const std::vector<EventCommand>* (*takeStartRequest)(int32_t& eventId) = nullptr;
    // Asks the map event to start, when it has commands and no parallel page runs it.
    void (*requestEventStart)(int32_t eventId) = nullptr;
    // A started map event turns back to where it faced before it turned toward the player; false
    // when the map has no such event.
    bool (*turnEventBack)(int32_t eventId) = nullptr;

    // The map event chooses its page again (Game_Event::RefreshPage, check-only argument 0) for
    // a call from `caller`; nothing when the map has no such event. A page switch would take away
    // the event's parallel context and the list it runs, so a caller running inside that context
    // only asks the map to choose the pages before its next update.
    void (*refreshEventPage)(const EventInterpreter& caller, int32_t eventId) = nullptr;
    // The commands of the map event's active page; null when the map has no such event.
    const std::vector<EventCommand>* (*activeCommandsOf)(int32_t eventId) = nullptr;
    // The pages of the map event as its map file holds them; null when the map has no such event.
    const std::vector<EventPage>* (*pagesOf)(int32_t eventId) = nullptr;

    // True while a screen transition waits for its capture (a transfer that fades out over an
    // empty screen): every context then holds.
    bool (*transitionWaitsForCapture)() = nullptr;
    // A context that waits for a window is abandoned: the message window and the choice window
    // close, so that neither stays up with nobody waiting for it.
    void (*closeMessageWindow)() = nullptr;
    void (*closeChoiceWindow)() = nullptr;
    // A context is removed: the windows forget it as their waiter.
    void (*contextRemoved)(const EventInterpreter& context) = nullptr;
    // The wait of the key input command, run by the run loop while a context waits for a key.
    void (*keyInputWait)(EventInterpreter& context) = nullptr;
};

void InstallInterpreterUpcalls(const InterpreterUpcalls& upcalls);

// The installed answers, or the empty map's where none is installed.
bool MapCharacterExists(const EventInterpreter& context, int32_t reference);
int32_t MapCharacterReferenceNumber(const EventInterpreter& context, int32_t reference);
bool MapCharacterOnRoute(const EventInterpreter& context, int32_t reference);
bool AnyMapCharacterOnRoute();
bool MapIsScrolling();
bool MapTransferToAnotherMapPending();
bool TransitionWaitsForCapture();
void CloseTheMessageWindow();
void CloseTheChoiceWindow();
void ForgetRemovedContext(const EventInterpreter& context);
void RunKeyInputWait(EventInterpreter& context);
void RequestMapEventRefresh();
void RefreshMapEventsIfRequested();
const std::vector<EventCommand>* TakeMapEventStartRequest(int32_t& eventId);
void RequestMapEventStart(int32_t eventId);
bool TurnMapEventBack(int32_t eventId);
void RefreshMapEventPage(const EventInterpreter& caller, int32_t eventId);
const std::vector<EventCommand>* MapEventActiveCommands(int32_t eventId);
const std::vector<EventPage>* MapEventPages(int32_t eventId);
