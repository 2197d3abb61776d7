#pragma once
// What the interpreter core asks of the current map and its characters, which live on a floor
// above it. The map installs its answers (InstallMapLink) when the application makes its context;
// until then the core sees an empty map: no events, no characters, nothing moving or scrolling.

#include "data/event_records.h"

#include <cstdint>
#include <vector>

struct EventInterpreter;

class MapLink {
public:
    virtual ~MapLink() = default;

    // Whether the character that a reference names (-1 the context's own event, -2 the player,
    // -3 to -7 party members 1 to 5, 0 and up a map event) exists, and its reference number.
    virtual bool CharacterExists(const EventInterpreter& context, int32_t reference);
    virtual int32_t CharacterReferenceNumber(const EventInterpreter& context, int32_t reference);
    // True while that character moves along a route.
    virtual bool CharacterOnRoute(const EventInterpreter& context, int32_t reference);
    // True while the player, a party member or a map event moves along a route.
    virtual bool AnyCharacterOnRoute();
    virtual bool IsScrolling();
    // True while a transfer to another map than the current one waits for the next frame.
    virtual bool TransferToAnotherMapPending();

    // Asks the map events to choose their pages again before the next event starts.
    virtual void RequestEventRefresh();
    // Chooses the pages again when that was asked.
    virtual void RefreshEventsIfRequested();
    // The first map event with a start request that no parallel page runs: its request is taken
    // (an autorun start keeps it) and it turns toward the player; null when none. eventId receives
    // its number.
    virtual const std::vector<EventCommand>* TakeStartRequest(int32_t& eventId);
    // Asks the map event to start, when it has commands and no parallel page runs it.
    virtual void RequestEventStart(int32_t eventId);
    // A started map event turns back to where it faced before it turned toward the player; false
    // when the map has no such event.
    virtual bool TurnEventBack(int32_t eventId);

    // The map event chooses its page again (Game_Event::RefreshPage, check-only argument 0) for
    // a call from `caller`; nothing when the map has no such event. A page switch would take away
    // the event's parallel context and the list it runs, so a caller running inside that context
    // only asks the map to choose the pages before its next update.
    virtual void RefreshEventPage(const EventInterpreter& caller, int32_t eventId);
    // The commands of the map event's active page; null when the map has no such event.
    virtual const std::vector<EventCommand>* ActiveCommandsOf(int32_t eventId);
    // The pages of the map event as its map file holds them; null when the map has no such event.
    virtual const std::vector<EventPage>* PagesOf(int32_t eventId);
};

// The installed link, or the empty map's. The link stays owned by the installer.
MapLink& mapLink();
void InstallMapLink(MapLink* link);
