#include "picture/command_place.h"

#include "interpreter/interpreter_state.h"
#include "picture/picture_map_link.h"
#include "shell/shell_state.h"

PictureCommandPlace RunningCommandPlace() {
    const EventInterpreter* current = interpreterState().interpreterRun.CurrentInterpreter;
    if (current != nullptr) {
        return {PictureCurrentMapId(), current->MapEventId, current->CommonEventId, current->Line};
    }
    const RunLoopLocation& where = interpreterState().currentLocation;
    return {PictureCurrentMapId(), where.MapEventId, where.CommonEventId, where.Line};
}
