#pragma once
// Reading and storing operands for the running event: the relative identifier forms (this
// event's and this common event's self variables, this event's properties) become absolute ones,
// self variables of map events use the context's map, and watched stores write watch lines.

#include "data/event_records.h"
#include "interpreter/event_interpreter.h"
#include "shell/shell_state.h"
#include "variables/compiled_text.h"
#include "variables/variable_store.h"
#include "variables/variables_state.h"

#include <string>

// Identifier k of those that the event numbered `owner` owns from `first` on, `stride` a piece
// (a map event's self variables: 1,000,000 and 10; a common event's: 15,000,000 and 100). Map
// files may number their events with any value: the identifier wraps as the game's integers do.
VariableId OwnedIdentifier(int32_t first, int32_t stride, int32_t owner, int32_t k);

// The identifier with its relative forms (this event's self variables, this common event's self
// variables, this event's properties) made absolute for the context.
VariableId MakeAbsoluteForContext(const EventInterpreter& context, VariableId id);

// True, after reporting it, when id is this event's self variable and the context runs no map
// event: such an identifier names nothing.
bool RefuseSelfVariableWithoutMapEvent(const EventInterpreter& context, VariableId id);

// The full forms of StoreVariable and ResolveOperand; the inline ones below take the literals and
// the normal and spare variables, which need neither rewriting nor the map override, first.
void StoreAnyVariable(EventInterpreter& context, VariableId id, int32_t value);
int32_t ResolveVariableOperand(EventInterpreter& context, int32_t operand);

inline void StoreVariable(EventInterpreter& context, VariableId id, int32_t value) {
    // An open debug window may watch the store: that takes the full form.
    if (IsGroupVariableId(id) && !shellState().DebugWindowOpen) {
        SetVariable(variablesState().variableStore, id, value);
        return;
    }
    StoreAnyVariable(context, id, value);
}
void StoreStringVariable(EventInterpreter& context, VariableId id, const std::string& value);
inline int32_t ResolveOperand(EventInterpreter& context, int32_t operand) {
    if (operand < 1000000) {
        return operand;
    }
    if (IsGroupVariableId(operand)) {
        return GetVariable(variablesState().variableStore, operand);
    }
    return ResolveVariableOperand(context, operand);
}
std::string ResolveStringOperand(EventInterpreter& context, int32_t operand);
// A copy of the route with its operands resolved for the character of the current command's
// argument 1.
MoveRoute ResolveRouteOperands(EventInterpreter& context, const MoveRoute& route);

// CompileText options for the running event: its map event, common event and map; every other
// option off.
CompileTextOptions CompileOptionsFor(const EventInterpreter& context);
// The text compiled fully for the running event.
std::string CompileForContext(const EventInterpreter& context, const std::string& source);
