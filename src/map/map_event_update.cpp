/*
 * Advances one map event per frame in a fixed order: the erase fade, the character update and
 * autonomous movement by moveType. Then come the touch check of a diagonal slide, wrapping back
 * into a looping map, the per-frame start check and the parallel page's context. The frame's slide
 * fields are cleared last. Event steps go through EventStep, which the random and approach helpers
 * take as their step function, so each such step can start a touch.
 */
#include "map/map_event_update.h"

#include "data/game_data.h"
#include "game/running_game.h"
#include "interpreter/interpreter_state.h"
#include "map/map_state.h"
#include "map/move_route.h"
#include "map/upcalls.h"
#include "shell/random_generator.h"
#include "shell/shell_state.h"
#include "shell/wrapping_arithmetic.h"

#include <cstdlib>

namespace {

// Beyond this many half tiles (dx plus dy), an approaching event wanders randomly instead.
constexpr int32_t kApproachReach = 20;

// Directions in keypad layout: 3, 6 and 9 give +1 across and 1, 4 and 7 give -1. Vertically, 1, 2
// and 3 give +1 and 7, 8 and 9 give -1. Any other direction gives 0.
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
    // When the fade has run out, the event is marked erased, so RefreshPage chooses no page and
    // empties it.
    if (event.eraseLeft <= 0) {
        event.SetCharacterGraphic("");
        event.overlayFiles.clear();
        event.SetOverlayGraphic("", 0);
        event.erased = 1;
        event.RefreshPage(0);
    }
    event.eraseLeft -= shellState().shell.FrameStep;
    // A total of 0 divides by 1. Example: start opacity 255 with 10 of 30 ticks left gives 85.
    const int32_t total = event.eraseTotal == 0 ? 1 : event.eraseTotal;
    // A fade of any length: the opacity lies between the start and 0, the product needs 64 bits.
    event.opacity =
        static_cast<int16_t>(int64_t{event.eraseStartOpacity} * event.eraseLeft / total);
}

void MoveAutonomously(Game_Event& event) {
    const bool mayMove =
        runningGame().activeGameState.party.MoveDuringEvents != 0 || !MainInterpreterBusy();
    // The event moves only while the main interpreter is idle or the party's MoveDuringEvents
    // allows it. It must also have idled longer than its frequency's wait.
    if (!mayMove || event.idleTime <= AutonomousWait(event.moveFrequency)) {
        return;
    }
    if (event.moveType == 1) {
        RunEventMoveRoute(event);
    } else if (event.moveType == 2) {
        // Of six outcomes, four give a random step, one a step forward and one a pause that resets
        // idleTime.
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
        // The distances are summed in 64 bits, so far-off cells cannot overflow.
        if (std::abs(int64_t{dx}) + std::abs(int64_t{dy}) >= kApproachReach) {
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
    // Only a slide requested on both axes checks the player. The cell checked on each axis is one
    // ahead, or the event's own cell when it slides back with an offset of at least 1.
    if (event.slideRequestX == 0 || event.slideRequestY == 0) {
        return;
    }
    const int32_t x = wrapping::Sum(event.cellX, event.slideRequestX > 0 ? 1
                                                 : event.offsetX >= 1    ? 0
                                                                         : -1);
    const int32_t y = wrapping::Sum(event.cellY, event.slideRequestY > 0 ? 1
                                                 : event.offsetY >= 1    ? 0
                                                                         : -1);
    event.EventTouchesPlayerAt(x, y);
}

// One axis of the loop wrap: a cell outside 0..count-1 whose drawn position has not passed the
// cell's own on the outside moves by whole map sizes into the map, its drawn position with it,
// so the drawing does not jump. All sizes at once: a loaded cell may lie billions of cells away,
// and its position wraps at 32 bits as the cell's own does.
void WrapAxisAtSeam(int32_t& cell, int32_t& precise, int32_t count, int32_t perHalfTile) {
    const int32_t own = wrapping::Product(cell, perHalfTile);
    // Example: count 20 and cell -1. Once the drawn position reaches -perHalfTile, the cell
    // becomes 19 and the position moves forward by 20 × perHalfTile.
    const bool caughtUp = (cell < 0 && precise >= own) || (cell >= count && precise <= own);
    if (!caughtUp) {
        return;
    }
    // The remainder keeps the sign of cell, so a negative one is moved up by count.
    int32_t inside = cell % count;
    if (inside < 0) {
        inside += count;
    }
    precise =
        wrapping::Sum(precise, wrapping::Product(wrapping::Difference(inside, cell), perHalfTile));
    cell = inside;
}

void WrapAtLoopSeam(Game_Event& event) {
    const GameMap& map = mapState().gameMap;
    const int32_t perHalfTile = shellState().shell.TileSize * 2;
    const int32_t columns = 2 * map.Width();
    const int32_t rows = 2 * map.Height();
    // A map of zero width or height is never wrapped, since the remainder would divide by 0.
    if (map.LoopX && columns > 0) {
        WrapAxisAtSeam(event.cellX, event.preciseX, columns, perHalfTile);
    }
    if (map.LoopY && rows > 0) {
        WrapAxisAtSeam(event.cellY, event.preciseY, rows, perHalfTile);
    }
}

void RunParallelPage(Game_Event& event) {
    // Erasing halts the parallel page.
    if (event.parallelInterpreters.empty() || event.eraseTotal != -1) {
        return;
    }
    EventInterpreter& context = event.parallelInterpreters.front();
    // The context is bound on its first run, after it was reset without a list when the page
    // started.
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
    // Example: with stepSize 2, direction 9 checks the cell (x + 2, y - 2).
    if (!free || event.RangeX() != 0 || event.RangeY() != 0) {
        event.EventTouchesPlayerAt(
            wrapping::Sum(event.cellX, wrapping::Product(HorizontalStepPart(d), s)),
            wrapping::Sum(event.cellY, wrapping::Product(VerticalStepPart(d), s)));
    }
    // The touch check comes first, so it sees the event's cell before the step.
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
    // Direction 5 and values outside 1 to 9 give no step.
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
    // The slide fields last one frame and are cleared after every reader above has used them.
    event.slidingThisFrame = 0;
    event.cellChangedBySlide = 0;
    event.slideRequestX = event.slideRequestY = 0;
    event.slideDoneX = event.slideDoneY = 0;
}
