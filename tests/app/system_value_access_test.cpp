// System values that events read and write in the game state a variable store is bound to.

#include "app/context.h"
#include "variables/variable_store.h"

#include <gtest/gtest.h>

namespace {

constexpr VariableId kSystemValue = 9000000;

class SystemValueAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        ConstructVariableStore(ctx().variableStore, &ctx().activeGameState);
    }
    void TearDown() override { ResetContext(); }
};

// 17 decide, 18 cursor movement, 19 cancel: the sound effect entries the choice window plays.
TEST_F(SystemValueAccessTest, TheChoiceSoundsAreKeptInTheBoundState) {
    VariableStore& live = ctx().variableStore;
    SetVariable(live, kSystemValue + 17, 4);
    SetVariable(live, kSystemValue + 18, 5);
    SetVariable(live, kSystemValue + 19, -1);
    EXPECT_EQ(ctx().activeGameState.ChoiceSounds, (std::array<int32_t, 3>{4, 5, -1}));
    EXPECT_EQ(GetVariable(live, kSystemValue + 18), 5);

    // A store bound to another state (as a save record's is) reads and writes that state's.
    ActiveGameState other;
    VariableStore record;
    ConstructVariableStore(record, &other);
    SetVariable(record, kSystemValue + 18, 9);
    EXPECT_EQ(other.ChoiceSounds[1], 9);
    EXPECT_EQ(ctx().activeGameState.ChoiceSounds[1], 5);
    EXPECT_EQ(GetVariable(record, kSystemValue + 17), -1) << "the other state's default";
}

} // namespace
