// The event compiler's fast forms must give exactly the results of the source forms. Each program
// runs twice as common event 0, frame by frame, from the same variables and the same random seed:
// once as loaded and once compiled. After every frame the line the context stopped at is traced;
// at the end the traces, the variables, the common self variables and the User DB must agree.

#include "data/database_access.h"
#include "interpreter/event_compiler.h"
#include "interpreter/interpreter_test.h"
#include "shell/random_generator.h"

#include <random>

namespace {

constexpr int32_t V = 2000000;
constexpr int32_t VariableCount = 20;
constexpr int32_t UserCell = 1000000000; // User DB type 0, data 0, item 0
constexpr int32_t MaxFrames = 2000;

struct RunResult {
    std::vector<int32_t> lineTrace;
    // The frame's command count after every frame.
    std::vector<int32_t> countTrace;
    std::vector<int32_t> variables;
    std::vector<int32_t> commonSelf;
    std::vector<int32_t> userNumbers;
};

// Builds random but well-formed programs: nested counted loops, branches with case and else
// headers, variable operations over variables, literals and database cells, waits, breaks,
// continues and forward label jumps.
class ProgramBuilder {
public:
    explicit ProgramBuilder(uint32_t seed) : random_(seed) {}

    std::vector<EventCommand> Build() {
        for (int32_t v = 0; v < 6; ++v) {
            Append(Command(121, {V + v, Pick(-50, 50), 0, 0}));
        }
        Block(0, 3);
        list_.push_back(Command(EndOfCommands));
        return std::move(list_);
    }

private:
    int32_t Pick(int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random_);
    }
    bool Chance(int32_t percent) { return Pick(1, 100) <= percent; }

    void Append(EventCommand command, int8_t indent = 0) {
        command.indent = indent;
        list_.push_back(std::move(command));
    }

    int32_t Variable() { return V + Pick(0, VariableCount - 1); }

    // A right operand: literal, variable, this common event's self variable or a User DB cell.
    int32_t Operand() {
        switch (Pick(0, 5)) {
        case 0:
        case 1:
            return Pick(-20, 20);
        case 2:
            return 1600000 + Pick(10, 12);
        case 3:
            return UserCell + Pick(0, 2) * 100;
        default:
            return Variable();
        }
    }

    int32_t Target() {
        switch (Pick(0, 7)) {
        case 0:
            return 1600000 + Pick(10, 12);
        case 1:
            return UserCell + Pick(0, 2) * 100;
        default:
            return Variable();
        }
    }

    void Operation(int8_t indent) {
        const int32_t assignment = Chance(80) ? Pick(0, 5) : Pick(6, 11);
        const int32_t arithmetic = Chance(85) ? Pick(0, 2) : Pick(3, 6);
        int32_t options = assignment << 8 | arithmetic << 12;
        if (Chance(10)) {
            options |= 1; // clamp
        }
        const int32_t right2 = Chance(30) ? 0 : Operand();
        Append(Command(121, {Target(), Operand(), right2, options}), indent);
    }

    void Branch(int8_t indent, int depth) {
        const int32_t conditions = Pick(1, 4);
        std::vector<int32_t> operands{conditions};
        for (int32_t k = 0; k < conditions; ++k) {
            const bool literal = Chance(60);
            operands.push_back(Chance(80) ? Variable() : UserCell + Pick(0, 2) * 100);
            operands.push_back(literal ? Pick(-10, 10) : Operand());
            operands.push_back(Pick(0, 6) | (literal ? 0x10 : 0));
        }
        Append(Command(111, operands), indent);
        const int32_t cases = Pick(1, conditions);
        for (int32_t k = 1; k <= cases; ++k) {
            Append(Command(401, {k}), indent);
            Block(static_cast<int8_t>(indent + 1), depth + 1);
            Append(Command(0), static_cast<int8_t>(indent + 1));
        }
        if (Chance(60)) {
            Append(Command(420, {0}), indent);
            Block(static_cast<int8_t>(indent + 1), depth + 1);
            Append(Command(0), static_cast<int8_t>(indent + 1));
        }
        Append(Command(499), indent);
    }

    void Loop(int8_t indent, int depth) {
        const bool literalZero = Chance(10);
        Append(Command(179, {literalZero ? 0 : Pick(1, 4)}), indent);
        const auto inner = static_cast<int8_t>(indent + 1);
        Block(inner, depth + 1);
        if (Chance(30)) {
            // Leave or continue the loop when a variable is over a bound.
            Append(Command(111, {1, Variable(), Pick(-5, 5), 0x10}), inner);
            Append(Command(401, {1}), inner);
            Append(Command(Chance(50) ? 171 : 176), static_cast<int8_t>(inner + 1));
            Append(Command(0), static_cast<int8_t>(inner + 1));
            Append(Command(499), inner);
        }
        Append(Command(0), inner);
        Append(Command(498), indent);
    }

    void Block(int8_t indent, int depth) {
        const int32_t statements = Pick(1, 5);
        for (int32_t i = 0; i < statements; ++i) {
            const int32_t kind = depth >= 3 ? 0 : Pick(0, 9);
            if (kind <= 4) {
                Operation(indent);
            } else if (kind <= 6) {
                Branch(indent, depth);
            } else if (kind == 7) {
                Loop(indent, depth);
            } else if (kind == 8) {
                Append(Command(180, {Pick(0, 2)}), indent);
            } else {
                Append(Command(103, {}, 0, {"note"}), indent);
                Append(Command(103, {}, 0, {"more"}), indent);
            }
        }
    }

    std::mt19937 random_;
    std::vector<EventCommand> list_;
};

class CompiledDifferentialTest : public InterpreterTest {
protected:
    void SetUp() override {
        InterpreterTest::SetUp();
        // Three User DB records with one number item each.
        ctx().UserDatabase = DatabaseOfKind(UserDatabaseKind);
        AddType(ctx().UserDatabase, {1}, 3);
        initialDatabase_ = ctx().UserDatabase;
    }

    // The first frame starts with `firstFrameCount` commands already counted.
    RunResult Run(const std::vector<EventCommand>& program, bool compiled,
                  int32_t firstFrameCount = 0) {
        ctx().UserDatabase = initialDatabase_;
        ConstructVariableStore(store(), &ctx().activeGameState);
        SetRandomSeed(12345);
        ctx().commonEventList[0].commands = program;
        if (compiled) {
            AccelerateCommonEvents(store());
        }
        EventInterpreter context = ContextRunning(ctx().commonEventList[0].commands);
        RunResult result;
        for (int frame = 0; frame < MaxFrames && context.CommandList != nullptr; ++frame) {
            ctx().interpreterRun.CommandCount = frame == 0 ? firstFrameCount : 0;
            RunEventInterpreter(context);
            result.lineTrace.push_back(context.Line);
            result.countTrace.push_back(ctx().interpreterRun.CommandCount);
        }
        EXPECT_EQ(context.CommandList, nullptr) << "the program ends";
        result.variables = store().variableGroups[0];
        result.commonSelf = store().commonSelfNumbers[0];
        const DatabaseRecords& userRecords = ctx().UserDatabase.types[0].records;
        for (size_t record = 0; record < userRecords.size(); ++record) {
            result.userNumbers.push_back(userRecords.Numbers(record)[0]);
        }
        return result;
    }

    static void SetRandomSeed(uint32_t seed) { StepRandom(2, seed); }

    void ExpectSameRuns(const std::vector<EventCommand>& program) {
        const RunResult source = Run(program, false);
        const RunResult fast = Run(program, true);
        EXPECT_EQ(source.lineTrace, fast.lineTrace);
        EXPECT_EQ(source.variables, fast.variables);
        EXPECT_EQ(source.commonSelf, fast.commonSelf);
        EXPECT_EQ(source.userNumbers, fast.userNumbers);
    }

    Database initialDatabase_;
};

TEST_F(CompiledDifferentialTest, RandomProgramsGiveTheSameResultsCompiledAndAsLoaded) {
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(testing::Message() << "program seed " << seed);
        ExpectSameRuns(ProgramBuilder(seed).Build());
        if (HasFailure()) {
            break;
        }
    }
}

TEST_F(CompiledDifferentialTest, CompiledRunsStopAtTheFrameLimitAndTheListEndAsTheSourceFormsDo) {
    const auto operation = [](int32_t target, int32_t right1, int32_t right2, int32_t kinds,
                              int8_t indent) {
        return Command(121, {target, right1, right2, kinds}, indent);
    };
    // 40 passes of three operations and a blank line: the limit falls inside a run of
    // operations, on the blank line or on the loop end, depending on the count it starts from.
    const std::vector<EventCommand> loop = {
        Command(179, {40}),
        operation(V, V, 1, 0, 1),
        operation(V + 1, V, 3, 2 << 12, 1),
        operation(V + 2, V + 1, V, 1 << 8 | 1 << 12, 1),
        Command(0, {}, 1),
        Command(498),
        Command(EndOfCommands),
    };
    // A damaged list whose last command is an operation, without the end of the list.
    const std::vector<EventCommand> damaged = {
        operation(V, V, 5, 0, 0),
        operation(V + 1, V, 2, 2 << 12, 0),
    };
    constexpr int32_t Limit = 5000000;
    const struct {
        const char* name;
        const std::vector<EventCommand>& program;
        int32_t firstFrameCount;
    } cases[] = {
        {"loop from 0", loop, 0},
        {"loop, one command left", loop, Limit - 1},
        {"loop, limit in the first operations", loop, Limit - 3},
        {"loop, limit on a blank line", loop, Limit - 5},
        {"loop, limit on a loop end", loop, Limit - 6},
        {"loop, limit past the first passes", loop, Limit - 77},
        {"loop, over the limit", loop, Limit + 3},
        {"damaged list", damaged, 0},
        {"damaged list, one command left", damaged, Limit - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult source = Run(c.program, false, c.firstFrameCount);
        const RunResult fast = Run(c.program, true, c.firstFrameCount);
        EXPECT_EQ(source.lineTrace, fast.lineTrace);
        EXPECT_EQ(source.countTrace, fast.countTrace);
        EXPECT_EQ(source.variables, fast.variables);
    }
    // The loop's sums, worked by hand: v0 counts the passes, v1 = 3 v0, v2 adds 2 v0 each pass.
    const RunResult fast = Run(loop, true, Limit - 6);
    EXPECT_EQ(fast.variables[0], 40);
    EXPECT_EQ(fast.variables[1], 120);
    EXPECT_EQ(fast.variables[2], 2 * (40 * 41 / 2));
    EXPECT_GT(fast.lineTrace.size(), 1u) << "the limit ended the first frame";
}

TEST_F(CompiledDifferentialTest, CompilationReallyChangesTheCommands) {
    // Guards the test above against a compiler that leaves everything in source form.
    const std::vector<EventCommand> program = ProgramBuilder(7).Build();
    ctx().commonEventList[0].commands = program;
    AccelerateCommonEvents(store());
    int compiledCommands = 0;
    for (const EventCommand& command : ctx().commonEventList[0].commands) {
        compiledCommands += command.arguments[0] >= 103000 || !command.compiledNumbers.empty();
    }
    EXPECT_GT(compiledCommands, 0);
}

TEST_F(CompiledDifferentialTest, OperandsBoundToDatabaseCellsFollowTheCellsWhenTheyMove) {
    // A loop adds 5 to Variable DB type 0, data 2 once a frame. Between frames the record is
    // destroyed and made again, then a record is inserted before it, so the cell the compiler
    // bound first is freed and later names another record.
    constexpr int32_t VariableCell = 1100000000 + 2 * 100;
    const std::vector<EventCommand> program =
        CommandList({Command(179, {3}), Command(121, {VariableCell, 5, 0, 1 << 8}, 1),
                     Command(180, {1}, 1), Command(0, {}, 1), Command(498)});
    auto run = [&](bool compiled) {
        ctx().VariableDatabase = DatabaseOfKind(VariableDatabaseKind);
        AddType(ctx().VariableDatabase, {1, 2}, 10);
        ConstructVariableStore(store(), &ctx().activeGameState);
        ctx().commonEventList[0].commands = program;
        if (compiled) {
            AccelerateCommonEvents(store());
        }
        EventInterpreter context = ContextRunning(ctx().commonEventList[0].commands);
        for (int frame = 0; frame < 5; ++frame) {
            ctx().interpreterRun.CommandCount = 0;
            RunEventInterpreter(context);
            if (frame == 0) {
                SetDataCount(ctx().VariableDatabase, 0, 1);
                SetDataCount(ctx().VariableDatabase, 0, 10);
            } else if (frame == 1) {
                InsertDatabaseRecords(0, 0, 1);
            }
        }
        std::vector<int32_t> numbers;
        const DatabaseRecords& records = ctx().VariableDatabase.types[0].records;
        for (size_t record = 0; record < records.size(); ++record) {
            numbers.push_back(records.Numbers(record)[0]);
        }
        return numbers;
    };
    const std::vector<int32_t> source = run(false);
    EXPECT_EQ(source, (std::vector<int32_t>{0, 0, 5, 5, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(run(true), source);
}

} // namespace
