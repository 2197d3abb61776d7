/*
 * Builds a map event from its editor definition and keeps it on the right page. ChoosePage scans
 * from the last page back and takes the first whose conditions hold. RefreshPage compares that
 * choice with currentPage, the page whose commands and trigger run, and appliedPage, the page
 * whose look is shown. It copies a newly chosen page into pageCopy with its ranges, applies look
 * and route, and then sets up the trigger. Start only raises startRequest. The touch checks
 * compare the player's half-tile cell with the event's, widened by the page ranges and the
 * player's tallness.
 */
#include "map/map_event.h"

#include "data/game_data.h"
#include "interpreter/interpreter_state.h"
#include "interpreter/operands.h"
#include "map/map_state.h"
#include "map/move_route.h"
#include "map/tile_passability.h"
#include "map/upcalls.h"
#include "shell/shell_state.h"
#include "shell/wrapping_arithmetic.h"
#include "variables/variables_state.h"

#include <algorithm>

namespace {

// Data format versions from which the erase fade holds the page, and from which a page's facing
// and pattern are applied on every page change.
constexpr int32_t kEraseLockVersion = 323;
constexpr int32_t kPageDirectionVersion = 317;

// This event's self variables and properties, in their relative forms, name this event, as they
// do for its commands and routes (an event of any number names a variable).
int32_t MakeConditionOperandAbsolute(int32_t id, int32_t eventId) {
    // Ids 1,100,000 to 1,199,999 become the owned form under base 1,000,000 for this event, and
    // the last digit is kept as the index. Ids 9,190,000 to 9,199,999 become owned forms under
    // 9,100,000 in the same way. Example: 1,100,003 for event 7 becomes OwnedIdentifier(1000000,
    // 10, 7, 3).
    if (id >= 1100000 && id <= 1199999) {
        return OwnedIdentifier(1000000, 10, eventId, id % 10);
    }
    if (id >= 9190000 && id <= 9199999) {
        return OwnedIdentifier(9100000, 10, eventId, id % 10);
    }
    return id;
}

bool ConditionHolds(uint8_t flags, int32_t left, int32_t right, int32_t eventId) {
    VariableStore& store = variablesState().variableStore;
    const int32_t a = GetVariable(store, MakeConditionOperandAbsolute(left, eventId));
    const int32_t b = GetVariable(store, MakeConditionOperandAbsolute(right, eventId));
    // The operator sits in the high four bits of the flags. Operators 0 to 5 go to CompareNumbers,
    // and any operator above 6 fails.
    const int32_t op = flags >> 4;
    if (op == 6) {
        return (a & b) == right;
    }
    return op <= 5 && CompareNumbers(op, a, b);
}

int32_t ChoosePage(const MapEventData& definition, int32_t eventId) {
    // Later pages win: the first page found from the end whose conditions hold is chosen. The
    // result is -1 when none holds.
    for (int32_t p = static_cast<int32_t>(definition.pages.size()) - 1; p >= 0; --p) {
        if (CheckPageConditions(definition.pages[static_cast<size_t>(p)], eventId)) {
            return p;
        }
    }
    return -1;
}

// Whether value lies in [centre - before, centre + after], in 64 bits: a loaded cell may lie at
// either end of the 32-bit range.
bool WithinReach(int32_t value, int32_t centre, int32_t before, int32_t after) {
    // Example: value 2,147,483,647 with centre -2 gives an offset of 2,147,483,649, which would
    // wrap negative in 32 bits.
    const int64_t offset = int64_t{value} - centre;
    return offset >= -int64_t{before} && offset <= after;
}

int32_t DataFormatVersion() {
    return gameData().basicSettings.DataFormatVersion();
}

// The page route's check reports this map event as its place (no common event, no line), not
// whatever event ran last; the run loop's own place comes back afterwards.
void CheckPageRoute(Game_Event& event) {
    InterpreterState& state = interpreterState();
    EventInterpreter* const running = state.interpreterRun.CurrentInterpreter;
    const RunLoopLocation where = state.currentLocation;
    // With CurrentInterpreter cleared, the route setup is tied to no running context.
    state.interpreterRun.CurrentInterpreter = nullptr;
    state.currentLocation = RunLoopLocation{event.characterId, -1, 0};
    SetupMoveRoute(event);
    state.interpreterRun.CurrentInterpreter = running;
    state.currentLocation = where;
}

} // namespace

bool CheckPageConditions(const EventPage& page, int32_t eventId) {
    for (size_t i = 0; i < page.conditionFlags.size(); ++i) {
        const uint8_t flags = page.conditionFlags[i];
        // The first unused condition ends the test.
        if ((flags & 1) == 0) {
            return true;
        }
        // Any failing condition rejects the page, and conditions after the first unused one are
        // never read.
        if (!ConditionHolds(flags, page.conditionLeft[i], page.conditionRight[i], eventId)) {
            return false;
        }
    }
    return true;
}

Game_Event::Game_Event(int32_t eventMapId, const MapEventData& eventDefinition)
    : mapId(eventMapId), definition(eventDefinition) {
    characterId = definition.id;
    // passThrough stays 1 until a page's options set it.
    passThrough = 1;
    PlaceCharacter(definition.x, definition.y, 0);
    if (!definition.pages.empty()) {
        // When no page holds, page 0's route options still decide the half-tile start.
        const int32_t chosen = std::max(ChoosePage(definition, definition.id), 0);
        const uint8_t options = definition.pages[static_cast<size_t>(chosen)].route.options[4];
        // Bits 6 and 7 start the event half a tile higher or further left. The file's tile may be
        // of any size: the half-tile cell wraps as the game's integers do.
        if ((options & 0x40) != 0) {
            // Example: tile y 5 becomes half-tile cell 9, one half tile above cell 10.
            cellY = wrapping::Difference(wrapping::Product(2, definition.y), 1);
            preciseY = PreciseOf(cellY, 0);
        }
        if ((options & 0x80) != 0) {
            cellX = wrapping::Difference(wrapping::Product(2, definition.x), 1);
            preciseX = PreciseOf(cellX, 0);
        }
    }
    // Both page indices are still -1, so this chooses the page and starts its trigger. When no
    // page holds, nothing changes.
    RefreshPage(0);
}

void Game_Event::Start() {
    if (HasCommandsToRun() && eraseTotal == -1) {
        startRequest = true;
    }
}

bool Game_Event::HasCommandsToRun() const {
    // Lists read from files always end with the end command, which alone runs nothing.
    return std::any_of(runningList.begin(), runningList.end(), [](const EventCommand& command) {
        // A command without arguments also counts as something to run.
        return command.arguments.empty() || command.arguments[0] != EndOfCommands;
    });
}

bool Game_Event::IsWalkable() const {
    // A visible, solid event is never walkable, whatever the tiles beneath it.
    if (HasGraphic() && passThrough == 0) {
        return false;
    }
    const int32_t step = gameData().basicSettings.CharacterStep() + 1;
    return CanMoveOnMap(mapState().gameMap, cellX, cellY, 0, step, false);
}

int32_t Game_Event::RangeX() const {
    // Ranges count only while a page is current, so an event without a page acts as a single cell.
    return currentPage >= 0 ? pageRangeX : 0;
}

int32_t Game_Event::RangeY() const {
    return currentPage >= 0 ? pageRangeY : 0;
}

// Clears everything a page gave. Every parallel context is destroyed before the list is emptied,
// so no context is left holding the cleared command list.
void Game_Event::EmptyPage() {
    appliedPage = -1;
    tileGraphic = NoCharacterGraphic;
    SetCharacterGraphic("");
    overlayFiles.clear();
    SetOverlayGraphic("", 0);
    passThrough = 1;
    moveType = 0;
    trigger = 0;
    runningList.clear();
    for (EventInterpreter& context : parallelInterpreters) {
        DestroyEventInterpreter(context);
    }
    parallelInterpreters.clear();
}

void Game_Event::ApplyPageAppearance(const EventPage& page) {
    const uint8_t options = page.route.options[4];
    // The tile graphic number is taken even during the post-load refresh; only the block below is
    // held back.
    tileGraphic = page.graphicNumber;
    // While the scene is refreshed after a load, what commands and routes gave the event stays.
    if (mapState().mapFrame.RefreshAfterLoadFlag == 0) {
        SetCharacterGraphic(page.graphicFile);
        walkAnimation = (options >> 1) & 1;
        stepAnimation = options & 1;
        opacity = page.graphicBytes[2];
        blendMode = page.graphicBytes[3];
        moveType = page.route.options[0];
        moveSpeed = page.route.options[2];
        moveFrequency = page.route.options[3];
        animationSpeed = page.route.options[1];
    }
    const int16_t pageFacing = page.graphicBytes[0];
    const int16_t pagePattern = page.graphicBytes[1];
    if (DataFormatVersion() >= kPageDirectionVersion) {
        if (direction != pageFacing) {
            direction = pageFacing;
            // Only a real change of facing clears directionBeforeTalk.
            directionBeforeTalk = 0;
        }
        pageDirection = direction;
        pattern = pagePattern;
        neutralPattern = pattern;
    } else {
        // Old data keeps a direction a route turned when the new page has the old one's.
        if (pageDirection != pageFacing) {
            direction = pageDirection = pageFacing;
            directionBeforeTalk = 0;
        }
        if (neutralPattern != pagePattern) {
            pattern = neutralPattern = pagePattern;
        }
    }
    // While a forced route runs, the page route waits in suspendedRoute from its start. Otherwise
    // it replaces the active route at once and is checked.
    if (forcedRouteActive != 0) {
        suspendedRoute = page.route;
        suspendedRouteIndex = 0;
    } else {
        activeRoute = page.route;
        routeIndex = 0;
        CheckPageRoute(*this);
    }
    eraseLeft = -1;
    eraseTotal = -1;
    tall = (options >> 5) & 1;
    directionFixed = (options >> 2) & 1;
    passThrough = (options >> 3) & 1;
    drawOnTop = (options >> 4) & 1;
    addonBytes = page.pageBytes;
    // stepSize is 2 when CharacterStep() is 1, and 1 otherwise. EventStep multiplies each
    // direction part by it.
    stepSize = gameData().basicSettings.CharacterStep() == 1 ? 2 : 1;
}

void Game_Event::StartSwitchedPage() {
    // Reads pageCopy, so RefreshPage must copy the new page before calling this.
    trigger = pageCopy.trigger;
    runningList = pageCopy.commands;
    for (EventInterpreter& context : parallelInterpreters) {
        DestroyEventInterpreter(context);
    }
    parallelInterpreters.clear();
    if (trigger == ParallelTrigger) {
        // A parallel page gets one fresh context with no command list; RunParallelPage binds it to
        // runningList on its first run.
        EventInterpreter& context = parallelInterpreters.emplace_back();
        ResetEventInterpreter(context);
        context.IsParallel = 1;
        context.CommandList = nullptr;
    } else if (trigger == EventTouchTrigger) {
        if (!MainInterpreterBusy()) {
            const Game_Player& player = mapState().player;
            const int32_t pt = player.tall;
            // Example: with both ranges 0 and a tall player (pt 1), the player must be within 1
            // row above and 1 column either side. Below, the reach is also 1 row unless the event
            // is tall, which cuts it to RangeY(), here 0.
            const bool overlaps =
                WithinReach(player.cellY, cellY, RangeY() + pt, RangeY() + (tall ? 0 : pt)) &&
                WithinReach(player.cellX, cellX, RangeX() + 1, RangeX() + 1);
            // Only a walkable event starts here on overlap. A solid one starts through
            // EventTouchesPlayerAt, which requires !IsWalkable().
            if (overlaps && IsWalkable()) {
                Start();
            }
        }
    } else if (trigger == AutorunTrigger) {
        Start();
    }
}

void Game_Event::RefreshPage(int32_t appearanceOnly) {
    // An erased event chooses no page.
    int32_t p = erased != 0 ? -1 : ChoosePage(definition, characterId);
    // The page holds while the erase fade runs; the refresh at its end removes it.
    if (DataFormatVersion() >= kEraseLockVersion && eraseLeft >= 0 && erased == 0) {
        p = currentPage;
    }
    // Nothing is done when both the running page and the shown look already match the choice.
    if (p == currentPage && p == appliedPage) {
        return;
    }
    bool switched = false;
    // A non-zero appearanceOnly updates the look alone; currentPage, commands and trigger keep the
    // old page.
    if (appearanceOnly == 0 && p != currentPage) {
        // A pending start of the old page is dropped.
        startRequest = false;
        currentPage = p;
        if (p < 0) {
            EmptyPage();
            return;
        }
        pageCopy = definition.pages[static_cast<size_t>(p)];
        const bool hasRanges = pageCopy.pageBytes.size() >= 3;
        pageRangeX = hasRanges ? pageCopy.pageBytes[1] : 0;
        pageRangeY = hasRanges ? pageCopy.pageBytes[2] : 0;
        switched = true;
    }
    if (p != appliedPage) {
        appliedPage = p;
        // Without a page, the look is cleared here without EmptyPage, so the commands and parallel
        // contexts stay.
        if (p < 0) {
            tileGraphic = NoCharacterGraphic;
            SetCharacterGraphic("");
            SetOverlayGraphic("", 0);
            passThrough = 1;
            moveType = 0;
        } else {
            ApplyPageAppearance(definition.pages[static_cast<size_t>(p)]);
        }
    }
    // The trigger is set up after the look, so the touch check sees the new page's pass-through
    // and tallness.
    if (switched) {
        StartSwitchedPage();
    }
}

void Game_Event::EventTouchesPlayerAt(int32_t x, int32_t y) {
    // Unlike the frame check, this start needs a solid event.
    if (MainInterpreterBusy() || trigger != EventTouchTrigger) {
        return;
    }
    const Game_Player& player = mapState().player;
    const int32_t pt = player.tall;
    // Here the vertical reach is RangeY() + pt on both sides, whatever the event's tallness.
    if (WithinReach(player.cellY, y, RangeY() + pt, RangeY() + pt) &&
        WithinReach(player.cellX, x, RangeX() + 1, RangeX() + 1) && !IsJumping() && !IsWalkable()) {
        Start();
    }
}

void Game_Event::CheckEventStartEachFrame() {
    // Autorun requests a start every frame; Start ignores an event with nothing to run or being
    // erased.
    if (trigger == AutorunTrigger) {
        Start();
        return;
    }
    if (trigger != EventTouchTrigger || MainInterpreterBusy()) {
        return;
    }
    const Game_Player& player = mapState().player;
    const int32_t pt = player.tall;
    if (WithinReach(player.cellY, cellY, RangeY() + pt, RangeY() + (tall != 0 ? 0 : pt)) &&
        WithinReach(player.cellX, cellX, RangeX() + 1, RangeX() + 1) && !IsJumping() &&
        IsWalkable()) {
        Start();
    }
}
