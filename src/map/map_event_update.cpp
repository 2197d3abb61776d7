#include "map/map_event_update.h"

#include "data/game_data.h"
#include "game/running_game.h"
#include "interpreter/interpreter_state.h"
#include "map/upcalls.h"
#include "map/map_state.h"
#include "map/move_route.h"
#include "shell/random_generator.h"
#include "shell/shell_state.h"

#include <cstdlib>

namespace {

constexpr int32_t kApproachReach = 20;

int32_t HorizontalStepPart(int32_t d) {
    if (d == 3 || d == 6 || d == 9) {
        return 1;
    }
    return d == 1 || d == 4 || d == 7 ? -1 : 0;
}

int32_t VerticalStepPart(int32_t d) {
    if (d == 1 || d == 2 || d == 3) {
        return 1;
    }
    return d == 7 || d == 8 || d == 9 ? -1 : 0;
}

void RunEraseFade(Game_Event& event) {
    if (event.eraseTotal == -1 || event.erased != 0) {
        return;
    }
    if (event.eraseLeft <= 0) {
        event.SetCharacterGraphic("");
        event.overlayFiles.clear();
        event.SetOverlayGraphic("", 0);
        event.erased = 1;
        event.RefreshPage(0);
    }
    event.eraseLeft -= shellState().shell.FrameStep;
    const int32_t total = event.eraseTotal == 0 ? 1 : event.eraseTotal;
    event.opacity = static_cast<int16_t>(event.eraseStartOpacity * event.eraseLeft / total);
}

void MoveAutonomously(Game_Event& event) {
    const bool mayMove =
        runningGame().activeGameState.party.MoveDuringEvents != 0 || !MainInterpreterBusy();
    if (!mayMove || event.idleTime <= event.moveFrequency * event.moveFrequency * 20) {
        return;
    }
    if (event.moveType == 1) {
        RunEventMoveRoute(event);
    } else if (event.moveType == 2) {
        const uint32_t r = StepRandom(0, 0) % 6;
        if (r <= 3) {
            EventMoveRandom(event);
        } else if (r == 4) {
            EventMoveForward(event);
        } else {
            event.idleTime = 0;
        }
    } else if (event.moveType == 3) {
        const Game_Player& player = mapState().player;
        int32_t dx = 0;
        int32_t dy = 0;
        event.DistanceTo(player.cellX, player.cellY, dx, dy);
        if (std::abs(dx) + std::abs(dy) >= kApproachReach) {
            EventMoveRandom(event);
            return;
        }
        const uint32_t r = StepRandom(0, 0) % 6;
        if (r <= 3) {
            EventMoveTowardPlayer(event);
        } else if (r == 4) {
            EventMoveRandom(event);
        } else {
            EventMoveForward(event);
        }
    }
}

void CheckDiagonalSlideContact(Game_Event& event) {
    if (event.slideRequestX == 0 || event.slideRequestY == 0) {
        return;
    }
    const int32_t x =
        event.slideRequestX > 0 ? event.cellX + 1 : event.cellX - 1 + (event.offsetX >= 1 ? 1 : 0);
    const int32_t y =
        event.slideRequestY > 0 ? event.cellY + 1 : event.cellY - 1 + (event.offsetY >= 1 ? 1 : 0);
    event.EventTouchesPlayerAt(x, y);
}

// Brings a cell that left a looping map back by whole map sizes, once the drawn position has
// caught up with it, so the drawing does not jump.
void WrapAtLoopSeam(Game_Event& event) {
    const GameMap& map = mapState().gameMap;
    const int32_t perHalfTile = shellState().shell.TileSize * 2;
    const int32_t columns = 2 * map.Width();
    const int32_t rows = 2 * map.Height();
    if (map.LoopX && columns > 0) {
        while (event.cellX < 0 && event.preciseX >= event.cellX * perHalfTile) {
            event.cellX += columns;
            event.preciseX += columns * perHalfTile;
        }
        while (event.cellX >= columns && event.preciseX <= event.cellX * perHalfTile) {
            event.cellX -= columns;
            event.preciseX -= columns * perHalfTile;
        }
    }
    if (map.LoopY && rows > 0) {
        while (event.cellY < 0 && event.preciseY >= event.cellY * perHalfTile) {
            event.cellY += rows;
            event.preciseY += rows * perHalfTile;
        }
        while (event.cellY >= rows && event.preciseY <= event.cellY * perHalfTile) {
            event.cellY -= rows;
            event.preciseY -= rows * perHalfTile;
        }
    }
}

void RunParallelPage(Game_Event& event) {
    if (event.parallelInterpreters.empty() || event.eraseTotal != -1) {
        return;
    }
    EventInterpreter& context = event.parallelInterpreters.front();
    if (context.CommandList == nullptr) {
        ResetEventInterpreter(context);
        context.MapId = mapState().gameMap.CurrentMapId;
        context.CommandList = &event.runningList;
        context.MapEventId = event.definition.id;
        context.CommonEventId = -1;
        context.Line = 0;
        context.BranchStates.fill(0);
    }
    RunEventInterpreter(context);
}

} // namespace

bool EventStep(Game_Character& character, int32_t d, bool turn) {
    Game_Event& event = static_cast<Game_Event&>(character);
    const int32_t s = event.stepSize;
    const bool free = event.CanMove(event.cellX, event.cellY, d);
    if (!free || event.RangeX() != 0 || event.RangeY() != 0) {
        event.EventTouchesPlayerAt(event.cellX + HorizontalStepPart(d) * s,
                                   event.cellY + VerticalStepPart(d) * s);
    }
    return event.Step(d, turn);
}

bool EventMoveRandom(Game_Event& event) {
    return MoveRandomWith(event, EventStep);
}

void EventMoveTowardPlayer(Game_Event& event) {
    const Game_Player& player = mapState().player;
    ApproachWith(event, player.cellX, player.cellY, false, EventStep);
}

void EventMoveForward(Game_Event& event) {
    const int32_t d = event.direction;
    if (d >= 1 && d <= 9 && d != 5) {
        EventStep(event, d, false);
    }
}

void UpdateMapEvent(Game_Event& event) {
    RunEraseFade(event);
    event.UpdateCharacter();
    MoveAutonomously(event);
    CheckDiagonalSlideContact(event);
    WrapAtLoopSeam(event);
    event.CheckEventStartEachFrame();
    RunParallelPage(event);
    event.slidingThisFrame = 0;
    event.cellChangedBySlide = 0;
    event.slideRequestX = event.slideRequestY = 0;
    event.slideDoneX = event.slideDoneY = 0;
}
