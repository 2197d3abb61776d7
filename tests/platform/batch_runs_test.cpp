/*
 * Checks how BatchRuns groups sprite draws into runs. Each case feeds keyed boxes through RunsOf,
 * which reads each run back as one red per draw, and compares that list of runs with the expected
 * grouping. The cases cover a draw joining an earlier run of its key past a run in between, and
 * the cases that keep a draw in its own place instead. A second test checks that Clear leaves
 * nothing behind for later draws.
 */
#include "platform/gl/batch_runs.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using platform::BatchKey;
using platform::BatchRuns;
using platform::SpriteVertex;

// The two triangles of the box from (x, y) to (x + w, y + h); red tells the draws apart.
std::vector<SpriteVertex> Box(float x, float y, float w, float h, float red) {
    std::vector<SpriteVertex> vertices;
    const float corners[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    // Corners 0, 1, 3 then 1, 2, 3 give two triangles sharing the diagonal from (x + w, y) to (x,
    // y + h), six vertices per draw, which RunsOf relies on.
    for (int index : {0, 1, 3, 1, 2, 3}) {
        SpriteVertex vertex;
        vertex.x = corners[index][0];
        vertex.y = corners[index][1];
        vertex.red = red;
        vertices.push_back(vertex);
    }
    return vertices;
}

// Framebuffer defaults to 1, so most cases share one target, while Key(2, 7) puts a draw on
// another target.
BatchKey Key(uint32_t texture, uint32_t framebuffer = 1) {
    BatchKey key;
    key.framebuffer = framebuffer;
    key.texture = texture;
    return key;
}

struct Draw {
    BatchKey key;
    std::vector<SpriteVertex> vertices;
};

// Each run as the draws (by their red) it holds, in the order they go out.
std::vector<std::vector<float>> RunsOf(const std::vector<Draw>& draws) {
    BatchRuns runs;
    for (const Draw& draw : draws) {
        runs.Add(draw.key, draw.vertices);
    }
    std::vector<std::vector<float>> result;
    for (const platform::BatchRun& run : runs.Runs()) {
        std::vector<float> reds;
        // Stepping by 6 takes the first vertex of each Box, so a run holding draws 1 and 3 yields
        // {1, 3}.
        for (size_t i = 0; i < run.vertices.size(); i += 6) {
            reds.push_back(run.vertices[i].red);
        }
        result.push_back(reds);
    }
    return result;
}

struct Case {
    std::string name;
    std::vector<Draw> draws;
    std::vector<std::vector<float>> runs;
};

TEST(BatchRunsTest, DrawsJoinAnEarlierRunOnlyWhenNothingBetweenComesNear) {
    // A NaN x makes every bound of that box NaN, the case used to show that such a draw keeps its
    // place.
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"consecutive draws of one key share a run wherever they are",
         {{Key(1), Box(0, 0, 8, 8, 1)}, {Key(1), Box(2000, 2000, 8, 8, 2)}},
         {{1, 2}}},
        {"a draw clear of the run between joins the earlier run",
         {{Key(1), Box(0, 0, 8, 8, 1)},
          {Key(2), Box(20, 0, 8, 8, 2)},
          {Key(1), Box(0, 20, 8, 8, 3)}},
         {{1, 3}, {2}}},
        {"a draw over the run between keeps its place",
         {{Key(1), Box(0, 0, 8, 8, 1)}, {Key(2), Box(4, 4, 8, 8, 2)}, {Key(1), Box(8, 8, 8, 8, 3)}},
         {{1}, {2}, {3}}},
        {"a shared edge counts as touching",
         {{Key(1), Box(0, 0, 8, 8, 1)},
          {Key(2), Box(8, 0, 8, 8, 2)},
          {Key(1), Box(16, 0, 8, 8, 3)}},
         {{1}, {2}, {3}}},
        {"each draw in the run between is checked, not only its first",
         {{Key(1), Box(0, 0, 8, 8, 1)},
          {Key(2), Box(20, 0, 8, 8, 2)},
          {Key(2), Box(40, 40, 8, 8, 3)},
          {Key(1), Box(42, 42, 8, 8, 4)}},
         {{1}, {2, 3}, {4}}},
        {"a run on another target in between holds the order",
         {{Key(1), Box(0, 0, 8, 8, 1)},
          {Key(2, 7), Box(20, 0, 8, 8, 2)},
          {Key(1), Box(0, 20, 8, 8, 3)}},
         {{1}, {2}, {3}}},
        {"a position that is not a number touches everything",
         {{Key(1), Box(0, 0, 8, 8, 1)},
          {Key(2), Box(20, 0, 8, 8, 2)},
          {Key(1), Box(NaN, 20, 8, 8, 3)}},
         {{1}, {2}, {3}}},
        {"a run does not stretch over the whole screen to save a call",
         {{Key(1), Box(0, 0, 8, 8, 1)},
          {Key(2), Box(300, 300, 8, 8, 2)},
          {Key(1), Box(1200, 700, 8, 8, 3)}},
         {{1}, {2}, {3}}},
    };
    // Runs compare in output order, so {{1, 3}, {2}} means draw 3 went out with draw 1, ahead of
    // draw 2.
    for (const Case& c : cases) {
        EXPECT_EQ(RunsOf(c.draws), c.runs) << c.name;
    }
}

TEST(BatchRunsTest, ClearedRunsStartAfresh) {
    BatchRuns runs;
    runs.Add(Key(1), Box(0, 0, 8, 8, 1));
    runs.Add(Key(2), Box(20, 0, 8, 8, 2));
    // Two boxes of six vertices each give 12, counted over all runs.
    EXPECT_EQ(runs.VertexCount(), 12u);
    runs.Clear();
    EXPECT_TRUE(runs.Empty());
    // The key-2 draw added after Clear must make a single run of just its own six vertices,
    // showing that the cleared key-2 run left nothing to join.
    runs.Add(Key(2), Box(0, 0, 8, 8, 3));
    ASSERT_EQ(runs.Runs().size(), 1u);
    EXPECT_EQ(runs.Runs()[0].vertices.size(), 6u);
    EXPECT_EQ(runs.Runs()[0].vertices[0].red, 3);
}

} // namespace
