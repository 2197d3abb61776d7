/*
 * Answers the interpreter core's questions about characters, events, scrolling and transfers from
 * the live map state. The answers are static functions gathered into the upcall table that
 * MapInterpreterUpcalls hands out. Reference numbers become the player, a party member or a map
 * event found through GameMap::FindEvent. Start requests are handed out by TakeStartRequest. A
 * page refresh either runs at once or waits on the map's refresh flag.
 */
#include "map/interpreter_links.h"

#include "interpreter/event_interpreter.h"
#include "interpreter/operands.h"
#include "interpreter/upcalls.h"
#include "map/map_state.h"

namespace {

// The map's answers to the interpreter core, as the functions its upcalls point to.
struct InterpreterAnswers {
    static bool CharacterExists(const EventInterpreter& context, int32_t reference) {
        return CharacterByReference(context, reference) != nullptr;
    }

    static int32_t CharacterReferenceNumber(const EventInterpreter& context, int32_t reference) {
        const Game_Character* character = CharacterByReference(context, reference);
        // A missing character answers 0.
        return character != nullptr ? character->characterId : 0;
    }

    static bool CharacterOnRoute(const EventInterpreter& context, int32_t reference) {
        const Game_Character* character = CharacterByReference(context, reference);
        return character != nullptr && character->forcedRouteActive != 0;
    }

    // Checks the player first, then each party member, then each map event; the first forced route
    // found answers true.
    static bool AnyCharacterOnRoute() {
        const MapState& state = mapState();
        if (state.player.forcedRouteActive != 0) {
            return true;
        }
        for (const Game_Character& member : state.player.partyMembers) {
            if (member.forcedRouteActive != 0) {
                return true;
            }
        }
        for (const Game_Event& event : state.gameMap.events) {
            if (event.forcedRouteActive != 0) {
                return true;
            }
        }
        return false;
    }

    static bool IsScrolling() {
        const GameMap& map = mapState().gameMap;
        return map.ScrollRemainingX != 0 || map.ScrollRemainingY != 0;
    }

    static bool TransferToAnotherMapPending() {
        const MapState& state = mapState();
        // A pending transfer back to the current map does not count.
        return state.mapFrame.TransferPending != 0 &&
               state.mapFrame.TransferMapId != state.gameMap.CurrentMapId;
    }

    static void RequestEventRefresh() { mapState().gameMap.EventRefreshRequest = true; }

    static void RefreshEventsIfRequested() {
        GameMap& map = mapState().gameMap;
        if (map.EventRefreshRequest) {
            map.RefreshMapEvents();
        }
    }

    // Takes the first event in list order that has a start request and does not run by a parallel
    // page. Its id goes out through eventId and its running list is returned; null is returned
    // when no event asks.
    static const std::vector<EventCommand>* TakeStartRequest(int32_t& eventId) {
        for (Game_Event& event : mapState().gameMap.events) {
            if (!event.startRequest || event.RunByParallelPage()) {
                continue;
            }
            // An autorun event keeps its request, so it is taken again on the next call. Any other
            // trigger has its request cleared and turns toward the player once, and facedPlayer
            // stops a second turn from overwriting the direction saved before the talk.
            if (event.trigger != AutorunTrigger) {
                event.startRequest = false;
                if (!event.facedPlayer) {
                    event.directionBeforeTalk = event.direction;
                    event.TurnTowardPlayer();
                    event.facedPlayer = 1;
                }
            }
            eventId = event.characterId;
            return &event.runningList;
        }
        return nullptr;
    }

    static void RequestEventStart(int32_t eventId) {
        Game_Event* event = mapState().gameMap.FindEvent(eventId);
        // Only an event with commands to run, and not running by a parallel page, can be asked to
        // start.
        if (event != nullptr && !event->runningList.empty() && !event->RunByParallelPage()) {
            event->startRequest = true;
        }
    }

    static bool TurnEventBack(int32_t eventId) {
        Game_Event* event = mapState().gameMap.FindEvent(eventId);
        if (event == nullptr) {
            return false;
        }
        // The saved direction comes back once per talk, and not for a fixed direction or when none
        // was saved (0); the answer is true whenever the event exists.
        if (event->facedPlayer) {
            event->facedPlayer = 0;
            if (!event->directionFixed && event->directionBeforeTalk != 0) {
                event->direction = static_cast<int16_t>(event->directionBeforeTalk);
            }
        }
        return true;
    }

    static void RefreshEventPage(const EventInterpreter& caller, int32_t eventId) {
        GameMap& map = mapState().gameMap;
        Game_Event* event = map.FindEvent(eventId);
        if (event == nullptr) {
            return;
        }
        // Walks up to the outermost context of the call chain.
        const EventInterpreter* root = &caller;
        while (root->Parent != nullptr) {
            root = root->Parent;
        }
        for (const EventInterpreter& parallel : event->parallelInterpreters) {
            // The call comes from inside one of this event's own parallel contexts, so the page is
            // not re-chosen beneath it; the refresh request defers that to the next time requests
            // are served.
            if (&parallel == root) {
                map.EventRefreshRequest = true;
                return;
            }
        }
        event->RefreshPage(0);
    }

    static const std::vector<EventCommand>* ActiveCommandsOf(int32_t eventId) {
        const Game_Event* event = mapState().gameMap.FindEvent(eventId);
        return event != nullptr ? &event->runningList : nullptr;
    }

    static const std::vector<EventPage>* PagesOf(int32_t eventId) {
        GameMap& map = mapState().gameMap;
        // FindEvent confirms the event is among the live events before EventIndexOf's index is
        // used on the file's list.
        if (map.FindEvent(eventId) == nullptr) {
            return nullptr;
        }
        const int32_t index = map.EventIndexOf(eventId);
        return &map.data.events[static_cast<size_t>(index)].pages;
    }
};

} // namespace

Game_Character* CharacterByReference(const EventInterpreter& context, int32_t reference) {
    if (reference == -1) {
        // A context whose map event is -1 has no event of its own, so -1 then names nothing.
        return context.MapEventId == -1 ? nullptr
                                        : mapState().gameMap.FindEvent(context.MapEventId);
    }
    return CharacterByNumber(reference);
}

Game_Character* GetCharacterByRef(EventInterpreter& context, int32_t operand) {
    return CharacterByReference(context, ResolveOperand(context, operand));
}

Game_Character* CharacterByNumber(int32_t reference) {
    MapState& state = mapState();
    if (reference == -2) {
        return &state.player;
    }
    if (reference >= -7 && reference <= -3) {
        // -3 maps to party member index 0 and -7 to index 4.
        return &state.player.partyMembers[static_cast<size_t>(-3 - reference)];
    }
    // References below -7, and -1, which needs a context, give null.
    return reference >= 0 ? state.gameMap.FindEvent(reference) : nullptr;
}

InterpreterUpcalls MapInterpreterUpcalls() {
    using A = InterpreterAnswers;
    // The function pointers are given in the order in which the upcall table takes them.
    return {&A::CharacterExists,     &A::CharacterReferenceNumber,
            &A::CharacterOnRoute,    &A::AnyCharacterOnRoute,
            &A::IsScrolling,         &A::TransferToAnotherMapPending,
            &A::RequestEventRefresh, &A::RefreshEventsIfRequested,
            &A::TakeStartRequest,    &A::RequestEventStart,
            &A::TurnEventBack,       &A::RefreshEventPage,
            &A::ActiveCommandsOf,    &A::PagesOf};
}

int32_t LiveMapNumber() {
    // -1 while no map is loaded.
    return mapState().gameMap.CurrentMapId;
}
