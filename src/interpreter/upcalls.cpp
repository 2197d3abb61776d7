/*
 * Holds one process-wide set of upcall function pointers. InstallInterpreterUpcalls copies the set
 * in, and every wrapper below reads from it. Each wrapper checks its pointer for null before
 * calling it. With nothing installed, the answer is the empty map's: false for the predicates, 0
 * for the reference number and null for command and page lists. Requests and window closes then do
 * nothing. RunKeyInputWait instead clears the context's KeyWait itself.
 */
#include "interpreter/upcalls.h"

#include "interpreter/event_interpreter.h"

namespace {

InterpreterUpcalls& Installed() {
    // A function-local static whose members default to nullptr, so wrappers called before any
    // install see null pointers and take their fallbacks.
    static InterpreterUpcalls upcalls;
    return upcalls;
}

} // namespace

void InstallInterpreterUpcalls(const InterpreterUpcalls& upcalls) {
    // The whole struct is replaced, so a member left null in a later install returns that answer
    // to the empty map's.
    Installed() = upcalls;
}

bool MapCharacterExists(const EventInterpreter& context, int32_t reference) {
    // Copied into a local first, so the null test and the call use the same pointer.
    const auto call = Installed().characterExists;
    return call != nullptr && call(context, reference);
}

int32_t MapCharacterReferenceNumber(const EventInterpreter& context, int32_t reference) {
    const auto call = Installed().characterReferenceNumber;
    return call != nullptr ? call(context, reference) : 0;
}

bool MapCharacterOnRoute(const EventInterpreter& context, int32_t reference) {
    const auto call = Installed().characterOnRoute;
    return call != nullptr && call(context, reference);
}

bool AnyMapCharacterOnRoute() {
    const auto call = Installed().anyCharacterOnRoute;
    return call != nullptr && call();
}

bool MapIsScrolling() {
    const auto call = Installed().isScrolling;
    return call != nullptr && call();
}

void RequestMapEventRefresh() {
    if (const auto call = Installed().requestEventRefresh) {
        call();
    }
}

void RefreshMapEventsIfRequested() {
    if (const auto call = Installed().refreshEventsIfRequested) {
        call();
    }
}

const std::vector<EventCommand>* TakeMapEventStartRequest(int32_t& eventId) {
    const auto call = Installed().takeStartRequest;
    // With nothing installed, eventId keeps whatever the caller passed in; only the null return
    // says that no event is waiting to start.
    return call != nullptr ? call(eventId) : nullptr;
}

void RequestMapEventStart(int32_t eventId) {
    if (const auto call = Installed().requestEventStart) {
        call(eventId);
    }
}

bool TurnMapEventBack(int32_t eventId) {
    const auto call = Installed().turnEventBack;
    return call != nullptr && call(eventId);
}

void RefreshMapEventPage(const EventInterpreter& caller, int32_t eventId) {
    if (const auto call = Installed().refreshEventPage) {
        call(caller, eventId);
    }
}

const std::vector<EventCommand>* MapEventActiveCommands(int32_t eventId) {
    const auto call = Installed().activeCommandsOf;
    return call != nullptr ? call(eventId) : nullptr;
}

const std::vector<EventPage>* MapEventPages(int32_t eventId) {
    const auto call = Installed().pagesOf;
    return call != nullptr ? call(eventId) : nullptr;
}

bool MapTransferToAnotherMapPending() {
    const auto call = Installed().transferToAnotherMapPending;
    return call != nullptr && call();
}

bool TransitionWaitsForCapture() {
    const auto call = Installed().transitionWaitsForCapture;
    return call != nullptr && call();
}

void CloseTheMessageWindow() {
    if (const auto call = Installed().closeMessageWindow) {
        call();
    }
}

void CloseTheChoiceWindow() {
    if (const auto call = Installed().closeChoiceWindow) {
        call();
    }
}

void ForgetRemovedContext(const EventInterpreter& context) {
    const auto call = Installed().contextRemoved;
    if (call != nullptr) {
        call(context);
    }
}

void RunKeyInputWait(EventInterpreter& context) {
    if (const auto call = Installed().keyInputWait) {
        call(context);
    } else {
        // This fallback is what makes a key wait end at once before the application installs its
        // own wait.
        context.KeyWait = false;
    }
}
