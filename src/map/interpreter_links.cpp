#include "map/interpreter_links.h"

#include "interpreter/event_interpreter.h"
#include "interpreter/map_link.h"
#include "map/map_state.h"
#include "variables/variable_store.h"

namespace {

class GameMapLink final : public MapLink {
public:
    bool CharacterExists(const EventInterpreter& context, int32_t reference) override {
        return CharacterByReference(context, reference) != nullptr;
    }

    int32_t CharacterReferenceNumber(const EventInterpreter& context, int32_t reference) override {
        const Game_Character* character = CharacterByReference(context, reference);
        return character != nullptr ? character->referenceNumber : 0;
    }

    bool CharacterOnRoute(const EventInterpreter& context, int32_t reference) override {
        const Game_Character* character = CharacterByReference(context, reference);
        return character != nullptr && character->movingAlongRoute;
    }

    bool AnyCharacterOnRoute() override {
        const MapState& state = mapState();
        if (state.player.movingAlongRoute) {
            return true;
        }
        for (const Game_Character& member : state.player.partyMembers) {
            if (member.movingAlongRoute) {
                return true;
            }
        }
        for (const Game_Event& event : state.gameMap.events) {
            if (event.movingAlongRoute) {
                return true;
            }
        }
        return false;
    }

    bool IsScrolling() override {
        const GameMap& map = mapState().gameMap;
        return map.ScrollRemainingX != 0 || map.ScrollRemainingY != 0;
    }

    void RequestEventRefresh() override { mapState().gameMap.EventRefreshRequest = true; }

    void RefreshEventsIfRequested() override {
        GameMap& map = mapState().gameMap;
        if (map.EventRefreshRequest) {
            map.RefreshMapEvents();
        }
    }

    const std::vector<EventCommand>* TakeStartRequest(int32_t& eventId) override {
        for (Game_Event& event : mapState().gameMap.events) {
            if (!event.startRequest || event.runByParallelPage) {
                continue;
            }
            if (event.runningTrigger != AutorunTrigger) {
                event.startRequest = false;
                if (!event.turnedToPlayer) {
                    event.directionBeforeTurn = event.direction;
                    event.TurnTowardPlayer();
                    event.turnedToPlayer = true;
                }
            }
            eventId = event.id;
            return &event.activeCommands;
        }
        return nullptr;
    }

    void RequestEventStart(int32_t eventId) override {
        Game_Event* event = mapState().gameMap.FindEvent(eventId);
        if (event != nullptr && !event->activeCommands.empty() && !event->runByParallelPage) {
            event->startRequest = true;
        }
    }

    bool TurnEventBack(int32_t eventId) override {
        Game_Event* event = mapState().gameMap.FindEvent(eventId);
        if (event == nullptr) {
            return false;
        }
        if (event->turnedToPlayer) {
            event->turnedToPlayer = false;
            if (!event->directionFixed && event->directionBeforeTurn != 0) {
                event->direction = event->directionBeforeTurn;
            }
        }
        return true;
    }

    const std::vector<EventCommand>* ActiveCommandsOf(int32_t eventId) override {
        const Game_Event* event = mapState().gameMap.FindEvent(eventId);
        return event != nullptr ? &event->activeCommands : nullptr;
    }

    const std::vector<EventPage>* PagesOf(int32_t eventId) override {
        GameMap& map = mapState().gameMap;
        if (map.FindEvent(eventId) == nullptr) {
            return nullptr;
        }
        const int32_t index = FindMapEventIndex(map.data, eventId);
        return &map.data.events[static_cast<size_t>(index)].pages;
    }
};

GameMapLink gameMapLink;

} // namespace

Game_Character* CharacterByReference(const EventInterpreter& context, int32_t reference) {
    MapState& state = mapState();
    if (reference == -1) {
        return context.MapEventId == -1 ? nullptr : state.gameMap.FindEvent(context.MapEventId);
    }
    if (reference == -2) {
        return &state.player;
    }
    if (reference >= -7 && reference <= -3) {
        return &state.player.partyMembers[static_cast<size_t>(-3 - reference)];
    }
    return reference >= 0 ? state.gameMap.FindEvent(reference) : nullptr;
}

void InstallMapLinks() {
    InstallMapLink(&gameMapLink);
    // The map record lives as long as the context that installs this; a new context installs anew.
    SetCurrentMapNumber(&mapState().gameMap.CurrentMapId);
}
