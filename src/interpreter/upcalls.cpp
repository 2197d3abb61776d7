#include "interpreter/upcalls.h"

namespace {
InterpreterUpcalls emptyMap;
InterpreterUpcalls* installed = &emptyMap;
} // namespace

bool InterpreterUpcalls::CharacterExists(const EventInterpreter&, int32_t) {
    return false;
}

int32_t InterpreterUpcalls::CharacterReferenceNumber(const EventInterpreter&, int32_t) {
    return 0;
}

bool InterpreterUpcalls::CharacterOnRoute(const EventInterpreter&, int32_t) {
    return false;
}

bool InterpreterUpcalls::AnyCharacterOnRoute() {
    return false;
}

bool InterpreterUpcalls::IsScrolling() {
    return false;
}

void InterpreterUpcalls::RequestEventRefresh() {}

void InterpreterUpcalls::RefreshEventsIfRequested() {}

const std::vector<EventCommand>* InterpreterUpcalls::TakeStartRequest(int32_t&) {
    return nullptr;
}

void InterpreterUpcalls::RequestEventStart(int32_t) {}

bool InterpreterUpcalls::TurnEventBack(int32_t) {
    return false;
}

void InterpreterUpcalls::RefreshEventPage(const EventInterpreter&, int32_t) {}

const std::vector<EventCommand>* InterpreterUpcalls::ActiveCommandsOf(int32_t) {
    return nullptr;
}

const std::vector<EventPage>* InterpreterUpcalls::PagesOf(int32_t) {
    return nullptr;
}

InterpreterUpcalls& mapLink() {
    return *installed;
}

void InstallInterpreterUpcalls(InterpreterUpcalls* link) {
    installed = link != nullptr ? link : &emptyMap;
}
