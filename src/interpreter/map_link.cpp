/*
 * Gives MapLink the answers of an empty map (no characters, nothing moving, no events and no
 * pages) and keeps the installed link that mapLink returns.
 */
#include "interpreter/map_link.h"

namespace {
MapLink emptyMap;
// Points to the empty map until a link is installed, so mapLink never dereferences null.
MapLink* installed = &emptyMap;
} // namespace

bool MapLink::CharacterExists(const EventInterpreter&, int32_t) {
    return false;
}

int32_t MapLink::CharacterReferenceNumber(const EventInterpreter&, int32_t) {
    return 0;
}

bool MapLink::CharacterOnRoute(const EventInterpreter&, int32_t) {
    return false;
}

bool MapLink::AnyCharacterOnRoute() {
    return false;
}

bool MapLink::IsScrolling() {
    return false;
}

bool MapLink::TransferToAnotherMapPending() {
    return false;
}

void MapLink::RequestEventRefresh() {}

void MapLink::RefreshEventsIfRequested() {}

const std::vector<EventCommand>* MapLink::TakeStartRequest(int32_t&) {
    return nullptr;
}

void MapLink::RequestEventStart(int32_t) {}

bool MapLink::TurnEventBack(int32_t) {
    return false;
}

void MapLink::RefreshEventPage(const EventInterpreter&, int32_t) {}

const std::vector<EventCommand>* MapLink::ActiveCommandsOf(int32_t) {
    return nullptr;
}

const std::vector<EventPage>* MapLink::PagesOf(int32_t) {
    return nullptr;
}

MapLink& mapLink() {
    return *installed;
}

void InstallMapLink(MapLink* link) {
    // Passing null goes back to the empty map.
    installed = link != nullptr ? link : &emptyMap;
}
