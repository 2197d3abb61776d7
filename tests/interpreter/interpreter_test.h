#pragma once
// A fixture for the interpreter: a fresh context in a fresh game folder (reports land in its error
// log, English messages), three common events, the databases of the variable-store tests, a sized
// variable store, current map 3, and helpers that build command lists and run one command in a
// context.

#include "data/database_test_types.h"
#include "interpreter/event_interpreter.h"
#include "variables/variable_store.h"
#include "writer/event_command_writer.h"

#include <initializer_list>
#include <string>
#include <vector>

// One event command: code and operands, indent, texts.
inline EventCommand Command(int32_t code, std::vector<int32_t> operands = {}, int8_t indent = 0,
                            std::vector<std::string> texts = {}) {
    operands.insert(operands.begin(), code);
    return writer::Command(std::move(operands), indent, std::move(texts));
}

// A list as the loaders leave it: the given commands, then the end of the list at indent 0.
inline std::vector<EventCommand> CommandList(std::initializer_list<EventCommand> commands) {
    std::vector<EventCommand> list(commands);
    list.push_back(Command(EndOfCommands));
    return list;
}

class InterpreterTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        ctx().commonEventList = CommonEventList(3);
        for (int32_t i = 0; i < 3; ++i) {
            ctx().commonEventList[static_cast<size_t>(i)].id = i;
        }
        // Types as in the variable-store tests: normal variables 0-99, spare group 1 five cells;
        // User, Variable and System DB type 0 hold a number item and a text item.
        AddType(ctx().UserDatabase, {1, 2}, 2);
        AddType(ctx().VariableDatabase, {1, 2}, 10);
        AddType(ctx().SystemDatabase, {1, 2}, 2);
        for (int32_t type = 1; type < 24; ++type) {
            AddType(ctx().SystemDatabase, {1}, type == 14 ? 100 : type == 15 ? 5 : 0);
        }
        ctx().gameMap.CurrentMapId = 3;
        ConstructVariableStore(ctx().variableStore, &ctx().activeGameState);
        SizeVariableStore(ctx().variableStore);
    }

    static VariableStore& store() { return ctx().variableStore; }
    static int32_t Var(VariableId id) { return GetVariable(ctx().variableStore, id); }
    static void SetVar(VariableId id, int32_t value) {
        SetVariable(ctx().variableStore, id, value);
    }

    // A root context at line 0 of `list`, run as common event `commonEvent` on map 3.
    static EventInterpreter ContextRunning(std::vector<EventCommand>& list,
                                           int32_t commonEvent = 0) {
        EventInterpreter context;
        context.MapId = 3;
        context.MapEventId = -1;
        context.CommonEventId = commonEvent;
        context.CommandList = &list;
        return context;
    }

    // A root context running common event `commonEvent` (or map event `mapEvent`) on map 3, with
    // `command` as its current command at line `line`.
    static EventInterpreter ContextFor(EventCommand& command, int32_t commonEvent = 0,
                                       int32_t mapEvent = -1, int32_t line = 0) {
        EventInterpreter context;
        context.MapId = 3;
        context.CommonEventId = commonEvent;
        context.MapEventId = mapEvent;
        context.Line = line;
        context.CurrentCommand = &command;
        return context;
    }
};
