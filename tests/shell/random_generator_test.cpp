/*
 * Tests StepRandom, which keeps one state in the shared context. Mode 2 seeds the state and
 * returns the seed, mode 0 steps it and returns the new value, and other modes return it
 * unchanged. The state seeds itself from a tick count function on first use and whenever a result
 * would be 0. The fixture replaces that function with one returning fakeTicks, so seeding is
 * predictable.
 */
#include "app/context.h"
#include "shell/random_generator.h"

#include <array>
#include <gtest/gtest.h>

namespace {

// fakeTicks is global because the hook is a plain function pointer with no state of its own. SetUp
// sets it to 777.
uint32_t fakeTicks = 0;
uint32_t FakeTickCount() {
    return fakeTicks;
}

class RandomGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        fakeTicks = 777;
        ctx().randomGenerator.tickCount = FakeTickCount;
    }
    void TearDown() override { ResetContext(); }
};

// Expected values computed apart from this code: x = x * 16807 mod (2^31 - 1), drawn again while
// above 2,000,000,000.
TEST_F(RandomGeneratorTest, FollowsItsFormulaFromEachSeed) {
    struct Case {
        uint32_t seed;
        std::array<uint32_t, 5> draws;
    };
    const Case cases[] = {
        {1, {16807, 282475249, 1622650073, 984943658, 1144108930}},
        {42, {705894, 1126542223, 1579310009, 565444343, 807934826}},
        // The first product, 2147466840, is above the limit and is drawn again.
        {2147483646, {1865008398, 524833574, 1162539989, 1003374717, 1677272375}},
        {123456789, {469049721, 1781357515, 1206231778, 891865166, 141988902}},
        // The product is taken in 64 bits: 2^32 - 1 is 1 modulo 2^31 - 1.
        {0xFFFFFFFFu, {16807, 282475249, 1622650073, 984943658, 1144108930}},
        {1043618065, {1589873406, 543060237, 407903509, 866474539, 750966666}},
    };
    for (const Case& c : cases) {
        // Seeding returns the seed, and the five draws that follow must match the listed values.
        EXPECT_EQ(StepRandom(2, c.seed), c.seed);
        for (size_t i = 0; i < c.draws.size(); ++i) {
            EXPECT_EQ(StepRandom(0, 0), c.draws[i]) << "seed " << c.seed << " draw " << i;
        }
    }
}

TEST_F(RandomGeneratorTest, ADrawAboveTheLimitIsDrawnAgain) {
    // 1458777923 * 16807 mod (2^31 - 1) = 2007237709, above 2,000,000,000.
    StepRandom(2, 1458777923);
    EXPECT_EQ(StepRandom(0, 0), 823564440u);
}

TEST_F(RandomGeneratorTest, OtherModesReadTheStateWithoutStepping) {
    StepRandom(2, 282475249);
    // Modes 1 and 7 ignore their second argument and leave the state as it is.
    EXPECT_EQ(StepRandom(1, 5), 282475249u);
    EXPECT_EQ(StepRandom(7, 5), 282475249u);
    EXPECT_EQ(StepRandom(0, 0), 1622650073u);
}

TEST_F(RandomGeneratorTest, SeedsItselfFromTheTickCountOnFirstUse) {
    fakeTicks = 1;
    // No seed was given, so the first step seeds from tick 1 and returns 1 * 16807.
    EXPECT_EQ(StepRandom(0, 0), 16807u);
    fakeTicks = 5;
    // The tick count is read only once: a later change does not reseed.
    EXPECT_EQ(StepRandom(1, 0), 16807u);
}

TEST_F(RandomGeneratorTest, AZeroResultReseedsFromTheTickCount) {
    fakeTicks = 4242;
    // A seed of 0 is replaced at once by the tick count.
    EXPECT_EQ(StepRandom(2, 0), 4242u);
    EXPECT_EQ(StepRandom(1, 0), 4242u);

    // 2147483647 is 0 modulo itself: the step gives 0 and reseeds.
    fakeTicks = 99;
    EXPECT_EQ(StepRandom(2, 2147483647u), 2147483647u);
    EXPECT_EQ(StepRandom(0, 0), 99u);
    // The state after reseeding steps as usual: 99 * 16807 is 1663893, below the modulus.
    EXPECT_EQ(StepRandom(0, 0), 99u * 16807u);
}

TEST_F(RandomGeneratorTest, AStateSavedAndRestoredContinuesTheSameSequence) {
    StepRandom(2, 42);
    StepRandom(0, 0);
    const uint32_t saved = StepRandom(1, 0);
    const uint32_t next1 = StepRandom(0, 0);
    const uint32_t next2 = StepRandom(0, 0);

    StepRandom(2, 1);
    StepRandom(0, 0);
    StepRandom(2, saved);
    EXPECT_EQ(StepRandom(0, 0), next1);
    EXPECT_EQ(StepRandom(0, 0), next2);
    // Seed 42's second draw, so saving with mode 1 and reseeding with mode 2 resumes the same
    // sequence.
    EXPECT_EQ(next1, 1126542223u);
}

} // namespace
