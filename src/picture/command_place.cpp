/*
 * Reports where the running command stands. The running interpreter context is used when there is
 * one, else the run loop's current location.
 */
#include "picture/command_place.h"

#include "interpreter/interpreter_state.h"
#include "map/map_state.h"
#include "shell/shell_state.h"

PictureCommandPlace RunningCommandPlace() {
    const EventInterpreter* current = interpreterState().interpreterRun.CurrentInterpreter;
    // Either way the map id is the current map's, and only the event ids and line change source.
    if (current != nullptr) {
        return {mapState().gameMap.CurrentMapId, current->MapEventId, current->CommonEventId,
                current->Line};
    }
    const RunLoopLocation& where = interpreterState().currentLocation;
    return {mapState().gameMap.CurrentMapId, where.MapEventId, where.CommonEventId, where.Line};
}
