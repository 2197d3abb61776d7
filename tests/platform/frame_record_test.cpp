#include "platform/gl/frame_record.h"

#include <gtest/gtest.h>

namespace {

using platform::BatchRun;
using platform::FrameRecord;

BatchRun RecordedRun(uint32_t texture, float x) {
    BatchRun run;
    run.key.framebuffer = 1;
    run.key.texture = texture;
    for (int i = 0; i < 6; ++i) {
        platform::SpriteVertex vertex;
        vertex.x = x + static_cast<float>(i % 2);
        vertex.y = static_cast<float>(i / 2);
        run.vertices.push_back(vertex);
    }
    return run;
}

// One frame: a clear and the runs; whether the present may leave the back screen as it is.
bool RecordFrame(FrameRecord& record, platform::Color clear, std::initializer_list<BatchRun> runs,
                 uint64_t changes) {
    record.StartWithClear(clear);
    for (const BatchRun& run : runs) {
        record.AddRun(run);
    }
    const bool repeat = record.RepeatsPrevious(changes);
    record.EndFrame(changes);
    return repeat;
}

TEST(FrameRecord, OnlyAFrameEqualToTheOneBeforeWithNoTextureChangedRepeatsIt) {
    struct Case {
        const char* what;
        platform::Color clear;
        float x;
        uint32_t texture;
        uint64_t changes;
        bool repeats;
    };
    const Case cases[] = {
        {"the same", {1, 2, 3}, 5, 7, 10, true},
        {"another clear colour", {1, 2, 4}, 5, 7, 10, false},
        {"a draw moved", {1, 2, 3}, 6, 7, 10, false},
        {"another texture", {1, 2, 3}, 5, 8, 10, false},
        {"a texture changed", {1, 2, 3}, 5, 7, 11, false},
    };
    for (const Case& c : cases) {
        FrameRecord record;
        EXPECT_FALSE(RecordFrame(record, {1, 2, 3}, {RecordedRun(7, 5)}, 10))
            << "the first frame is drawn";
        EXPECT_EQ(RecordFrame(record, c.clear, {RecordedRun(c.texture, c.x)}, c.changes), c.repeats)
            << c.what;
    }
}

TEST(FrameRecord, AFrameWithADrawMoreOrLessIsDrawn) {
    FrameRecord record;
    RecordFrame(record, {}, {RecordedRun(7, 5)}, 0);
    EXPECT_FALSE(RecordFrame(record, {}, {RecordedRun(7, 5), RecordedRun(7, 9)}, 0));
    EXPECT_FALSE(RecordFrame(record, {}, {RecordedRun(7, 5)}, 0));
    EXPECT_TRUE(RecordFrame(record, {}, {RecordedRun(7, 5)}, 0));
}

TEST(FrameRecord, ASecondClearStartsTheFrameAnewAndAnAbandonedFrameIsComparedWithNothing) {
    FrameRecord record;
    RecordFrame(record, {9, 9, 9}, {RecordedRun(7, 5)}, 0);
    record.StartWithClear({1, 1, 1});
    record.AddRun(RecordedRun(3, 1));
    EXPECT_TRUE(RecordFrame(record, {9, 9, 9}, {RecordedRun(7, 5)}, 0))
        << "the first clear's draws are covered";

    // Its draws went out before the present (someone read the screen): the next frame is drawn,
    // and the one after it repeats that one.
    record.StartWithClear({9, 9, 9});
    record.AddRun(RecordedRun(7, 5));
    record.Abandon();
    EXPECT_FALSE(record.Recording());
    EXPECT_FALSE(RecordFrame(record, {9, 9, 9}, {RecordedRun(7, 5)}, 0));
    EXPECT_TRUE(RecordFrame(record, {9, 9, 9}, {RecordedRun(7, 5)}, 0));
}

// A triangle that moves: the frame is drawn where it was and where it is, one pixel wider for the
// rounding of its edges; areas that touch join.
TEST(FrameRecord, AFrameThatMovesSomeTrianglesIsDrawnWhereTheyWereAndAre) {
    FrameRecord record;
    RecordFrame(record, {}, {RecordedRun(7, 5)}, 0);
    record.StartWithClear({});
    BatchRun moved = RecordedRun(7, 5);
    for (size_t i = 3; i < 6; ++i) {
        moved.vertices[i].x += 50;
    }
    record.AddRun(moved);
    const auto areas = record.ChangedAreas(0, 100, 100);
    ASSERT_TRUE(areas.has_value());
    // The second triangle spans x 5..6 and y 1..2 before, x 55..56 after.
    EXPECT_EQ(*areas, (std::vector<platform::FrameArea>{{54, 0, 57, 3}, {4, 0, 7, 3}}));
    record.EndFrame(0);

    // Moved back by one pixel, old and new places overlap: one area, cut to the target.
    record.StartWithClear({});
    BatchRun back = RecordedRun(7, 5);
    for (size_t i = 3; i < 6; ++i) {
        back.vertices[i].x += 49;
    }
    record.AddRun(back);
    EXPECT_EQ(record.ChangedAreas(0, 56, 100), (std::vector<platform::FrameArea>{{53, 0, 56, 3}}));

    // Another key or another count of triangles: drawn whole.
    EXPECT_EQ(record.ChangedAreas(1, 100, 100), std::nullopt);
    record.AddRun(RecordedRun(7, 5));
    EXPECT_EQ(record.ChangedAreas(0, 100, 100), std::nullopt);
}

} // namespace

// A draw inside a changed area keeps the triangles whose pixels (one more on each side for the
// rounding of the edges) reach into the area, in their order, and leaves out the others.
TEST(FrameRecord, OnlyTrianglesReachingIntoAnAreaAreKeptForIt) {
    // Triangle k spans x 10k .. 10k + 4 and y 0 .. 4, so with its margin it may touch the pixels of
    // columns 10k - 1 .. 10k + 4 and rows 0 .. 4.
    std::vector<platform::SpriteVertex> vertices;
    for (int k = 0; k < 4; ++k) {
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{4, 0}, std::pair{0, 4}}) {
            platform::SpriteVertex vertex;
            vertex.x = static_cast<float>(10 * k + x);
            vertex.y = static_cast<float>(y);
            vertex.u = static_cast<float>(k);
            vertices.push_back(vertex);
        }
    }
    struct Case {
        const char* what;
        platform::FrameArea area;
        std::vector<float> kept;
    };
    const Case cases[] = {
        {"the whole target", {0, 0, 40, 10}, {0, 1, 2, 3}},
        {"the last column of triangle 1", {14, 0, 19, 10}, {1}},
        {"between triangles 1 and 2", {15, 0, 19, 10}, {}},
        {"the first column of triangle 2", {15, 0, 20, 10}, {2}},
        {"the last row of them all", {0, 4, 40, 10}, {0, 1, 2, 3}},
        {"below them all", {0, 5, 40, 10}, {}},
        {"a row through three", {12, 2, 30, 3}, {1, 2, 3}},
    };
    std::vector<platform::SpriteVertex> out = {platform::SpriteVertex{}};
    for (const Case& c : cases) {
        platform::KeepTrianglesTouching(vertices, c.area, 40, 10, out);
        std::vector<float> kept;
        for (size_t i = 0; i < out.size(); i += 3) {
            kept.push_back(out[i].u);
        }
        EXPECT_EQ(kept, c.kept) << c.what;
        EXPECT_EQ(out.size() % 3, 0u);
    }
}
