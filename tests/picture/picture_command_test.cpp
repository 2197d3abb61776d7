/*
 * Runs picture commands (code 150 by default) and the effect command (code 290) straight through
 * their route handlers on the fixture's screen. It then checks the picture list, the screen mask
 * use, the map zoom, the error text and the debug log. Option words are built by OR-ing the
 * shifted pieces below. SquareShow gives a 13-argument show of a 20 × 10 square that tests extend
 * or patch by index. Run points the current interpreter at its context only for the length of one
 * handler call, and Find and Numbers read the resulting list in its stored order.
 */
#include "catalog/format_text.h"
#include "interpreter/command_table.h"
#include "map/game_map.h"
#include "normal_variables.h"
#include "picture/picture_command_fixture.h"
#include "picture/picture_list.h"
#include "picture/picture_renderer.h"
#include "picture/picture_state.h"
#include "picture/picture_update.h"
#include "shell/error_reporter.h"

namespace {

// Number of a string variable. Placed in argument 11, it makes the command take its file name from
// that variable.
constexpr int32_t S1 = 3000001;

// Option word pieces.
constexpr int32_t Show = 0, Move = 1, Erase = 2, DelayReset = 3;
constexpr int32_t Kind(int32_t kind) {
    return kind << 4;
}
constexpr int32_t Blend(int32_t blend) {
    return blend << 8;
}
constexpr int32_t Anchor(int32_t anchor) {
    return anchor << 12;
}
// With this bit, a show on an existing picture adds its values to the current ones: x 3 + 3 = 6.
constexpr int32_t Relative = 1 << 16;
constexpr int32_t ZoomMode(int32_t mode) {
    return mode << 20;
}
// With this bit, argument 14 holds the other end of the number range, in either order.
constexpr int32_t Range = 1 << 24;
constexpr int32_t OnMap = 1 << 25;
constexpr int32_t Tiled = 1 << 27;

class PictureCommandTest : public PictureCommandFixture {
protected:
    void SetUp() override {
        PictureCommandFixture::SetUp();
        ctx().appState.GameState = 1;
    }

    // Runs one picture command: its arguments after the code, and its texts.
    static void Run(std::vector<int32_t> arguments, std::vector<std::string> texts = {"<SQUARE>"},
                    int32_t code = 150) {
        EventCommand command = Command(code, std::move(arguments), 0, std::move(texts));
        EventInterpreter context = ContextFor(command, 0, -1, 7);
        ctx().interpreterRun.CurrentInterpreter = &context;
        // Calls the handler straight from the route table for the code rather than running a
        // command list. CurrentInterpreter is set only around the call, so it never points at the
        // local context after it goes out of scope.
        RouteOf(code).handler(context, command);
        ctx().interpreterRun.CurrentInterpreter = nullptr;
    }
    // A window show of a 20 × 10 square: option, number, then the arguments from 3 on.
    static std::vector<int32_t> SquareShow(int32_t option, int32_t number) {
        //      option, number, time, w, h, pattern, opacity, x, y, zoom, angle, string, colour
        return {option, number, 0, 20, 10, 1, 255, 3, 4, 100, 0, 0, 0x646464};
    }

    static std::vector<Picture>& Pictures() { return ctx().pictureList.pictures; }
    // Linear search that returns nullptr when the number is absent. Callers dereference the
    // result, so they only look up numbers they have shown.
    static Picture* Find(int32_t number) {
        for (Picture& picture : Pictures()) {
            if (picture.number == number) {
                return &picture;
            }
        }
        return nullptr;
    }
    static std::vector<int32_t> Numbers() {
        std::vector<int32_t> numbers;
        for (const Picture& picture : Pictures()) {
            numbers.push_back(picture.number);
        }
        return numbers;
    }
};

TEST_F(PictureCommandTest, ZoomModes) {
    struct Case {
        int32_t mode;
        double zoomX;
        double zoomY;
    };
    for (const Case& c : {Case{0, 150, 150}, Case{1, 100, 150}, Case{2, 150, 100}, Case{3, 150, 70},
                          Case{4, 100, 100}}) {
        // Zoom 150 goes at index 9 and 70 at index 18. Mode 0 uses 150 on both axes, 1 only on y,
        // 2 only on x, 3 uses 150 on x and 70 on y, and 4 keeps both at 100.
        std::vector<int32_t> args = SquareShow(Show | Kind(3) | ZoomMode(c.mode), 1);
        args[9] = 150;
        args.insert(args.end(), {0, 0, 0, 0, 0, 70});
        Run(args);
        EXPECT_EQ(Find(1)->zoomX, c.zoomX) << "mode " << c.mode;
        EXPECT_EQ(Find(1)->zoomY, c.zoomY) << "mode " << c.mode;
        // Clears the list so each case shows picture 1 anew.
        ClearPictureList(true);
    }
}

TEST_F(PictureCommandTest, RangesTakeEitherOrderAndNeedTheirEndArgument) {
    std::vector<int32_t> args = SquareShow(Show | Kind(3) | Range, 10);
    // Index 14 ends the range at 5, so 10 .. 5 shows pictures 5 to 10.
    args.insert(args.end(), {0, 5});
    Run(args);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{5, 6, 7, 8, 9, 10}));

    ClearPictureList(true);
    Run(SquareShow(Show | Kind(3) | Range, 10)); // 13 arguments: no range end
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{10}));
}

TEST_F(PictureCommandTest, OptionBitsBlendMapTiledAnchorRelative) {
    Run(SquareShow(Show | Kind(3) | Blend(2) | OnMap | Anchor(6), 1));
    EXPECT_EQ(Find(1)->blendMode, 2);
    EXPECT_TRUE(Find(1)->followsMap);
    EXPECT_FALSE(Find(1)->tiled);
    EXPECT_EQ(Find(1)->anchor, 6);
    Run(SquareShow(Show | Kind(3) | OnMap | Tiled, 2));
    EXPECT_TRUE(Find(2)->tiled) << "the tiled bit wins over the map bit";
    EXPECT_FALSE(Find(2)->followsMap);
    // Picture 2 already stands at x 3, so the relative show at x 3 moves it to 6.
    Run(SquareShow(Show | Kind(3) | Relative, 2));
    EXPECT_EQ(Find(2)->x, 6.0) << "3 + 3";
}

TEST_F(PictureCommandTest, ColoursFromVariablesAreLimited) {
    SetVar(V0, 250);
    SetVar(V1, 100);
    SetVar(V2, -5);
    std::vector<int32_t> args = SquareShow(Show | Kind(3), 1);
    // With bit 25 in the colour word, the channels come from the variables at indices 15 to 17.
    // The values 250, 100 and -5 end up as 254, 0 and -254.
    args[12] = 1 << 25;
    args.insert(args.end(), {0, 0, V0, V1, V2});
    Run(args);
    EXPECT_EQ(Find(1)->colorR, 254);
    EXPECT_EQ(Find(1)->colorG, 0);
    EXPECT_EQ(Find(1)->colorB, -254);

    // With only 12 arguments there is no colour word, so the colour stays 0.
    Run({Show | Kind(3), 2, 0, 20, 10, 1, 255, 0, 0, 100, 0, 0}); // no colour word
    EXPECT_EQ(Find(2)->colorR, 0);
}

TEST_F(PictureCommandTest, NumbersFromVariablesNeverRunAway) {
    SetVar(V0, INT32_MIN);
    SetVar(V1, INT32_MAX);
    // The range runs from INT32_MIN to INT32_MAX. The show must stop at MaxPictureCount pictures
    // and put the catalog warning, with both range ends, at the very start of the error text.
    std::vector<int32_t> args = SquareShow(Show | Kind(3) | Range, V0);
    args.insert(args.end(), {0, V1});
    Run(args);
    EXPECT_EQ(Pictures().size(), MaxPictureCount);
    EXPECT_EQ(
        ctx().appState.ErrorText.find(FormatText(
            "%s\n%d - %d\n",
            GetCatalogText(u"[ピクチャ表示] 10000枚以上のピクチャを同時表示しようとしています！"
                           u"　クラッシュの危険性があります！"),
            INT32_MIN, INT32_MAX)),
        0u);

    // A move, an erase and a delay reset over the whole range touch only existing pictures.
    std::vector<int32_t> move = SquareShow(Move | Range, V0);
    move.insert(move.end(), {0, V1});
    Run(move);
    // The move reaches the last existing picture. Its value 7 matches the last number Run passes
    // to ContextFor.
    EXPECT_EQ(Pictures().back().movedAt[3], 7);
    Run({Erase | Range, V0, 0, 0, 0, V1});
    Run({DelayReset | Range, V0, V1});
    // The erase only takes effect on an update, after which the list is empty.
    UpdatePictures();
    EXPECT_TRUE(Pictures().empty());

    SetVar(V0, -1000000000);
    SetVar(V1, 1000000000);
    // A kind 0 show with a file that does not exist and operands of ±1,000,000,000 still creates
    // picture 1, which is dereferenced below.
    Run({Show | Kind(0), 1, V0, V0, V1, V1, V1, V0, V1, V1, V0, 0, V1, V0}, {"Missing.png"});
    EXPECT_TRUE(Find(1)->erased) << "divisions out of bounds: not shown";
}

TEST_F(PictureCommandTest, AStringVariableNamesTheFileWithLineFeedsKept) {
    SetStringVariable(store(), S1, "a\nb.png");
    // Kind 1 reports the line feed as the two characters backslash and n; kind 4 below keeps the
    // real line feed.
    Run({Show | Kind(1), 1, 0, 1, 1, 1, 255, 0, 0, 100, 0, S1}, {});
    EXPECT_NE(ctx().appState.ErrorText.find("a\\nb.png"), std::string::npos)
        << ctx().appState.ErrorText;
    ctx().appState.ErrorText.clear();
    Run({Show | Kind(4), 2, 0, 20, 10, 1, 255, 0, 0, 100, 0, S1}, {});
    EXPECT_NE(ctx().appState.ErrorText.find("a\nb.png"), std::string::npos);
}

TEST_F(PictureCommandTest, AStringVariableNamesTheFileWithItsCodesAsWritten) {
    // The compiled form of "Pic\Edge.png": "\E" became the edge block.
    SetStringVariable(store(), S1,
                      std::string("Pic\x01\x02\x05"
                                  "dge.png"));
    // Both kinds report the file name in its written form, not as the bytes stored in the
    // variable.
    for (const int32_t kind : {1, 4}) {
        SCOPED_TRACE(kind);
        ctx().appState.ErrorText.clear();
        Run({Show | Kind(kind), kind, 0, 20, 10, 1, 255, 0, 0, 100, 0, S1}, {});
        EXPECT_NE(ctx().appState.ErrorText.find("Pic\\Edge.png"), std::string::npos)
            << ctx().appState.ErrorText;
    }
}

TEST_F(PictureCommandTest, MovesEraseAndDelayReset) {
    Run(SquareShow(Show | Kind(3), 1));
    Run(SquareShow(Show | Kind(3), 3));
    std::vector<int32_t> move = SquareShow(Move | Range, 1);
    move[2] = 10; // time
    move[7] = 50; // x
    // Index 13 is 5 and index 14 ends the range at 3. Pictures 1 and 3 are reached, and picture 2
    // is not created.
    move.insert(move.end(), {5, 3});
    Run(move);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{1, 3})) << "a move inserts nothing";
    EXPECT_EQ(Find(3)->delayedCommands.size(), 1u) << "queued with the delay";
    EXPECT_EQ(Find(1)->movedAt, (PictureCommandPlace{3, -1, 0, 7}));

    // A delay reset over 1 .. 3 empties the queued commands and texts of both pictures.
    Run({DelayReset | Range, 1, 3});
    EXPECT_TRUE(Find(1)->delayedCommands.empty());
    EXPECT_TRUE(Find(3)->delayedTexts.empty());

    Run({Erase, 3, 20, 4});
    EXPECT_EQ(Find(3)->delayedCommands.size(), 1u) << "argument 4 delays the erase";
    Run({Erase, 1, 20});
    EXPECT_TRUE(Find(1)->erasing);
    EXPECT_EQ(Find(1)->durationFrames, 20);
    // Picture 9 was never shown.
    Run({Erase, 9, 20});
    EXPECT_EQ(ctx().appState.ErrorText, "") << "nothing to erase, nothing reported";
}

TEST_F(PictureCommandTest, WatchLinesWhileTheDebugWindowIsOpen) {
    // Watch lines are written only while the debug window is open. Only 3 gets a line; 40 gets
    // none.
    ctx().DebugWindowOpen = true;
    ctx().interpreter.PictureWatchSet = {3, 40};
    Run(SquareShow(Show | Kind(3), 1));
    std::vector<int32_t> move = SquareShow(Move | Range, 1);
    move.insert(move.end(), {10, 5});
    Run(move);
    EXPECT_NE(
        ctx().DebugLogText.find(FormatText(
            GetCatalogText(u"# PictureWatch=> %d <%s>"), 3,
            (std::string(GetCatalogText(u"Move")) + "(" + GetCatalogText(u"D") + "10)").c_str())),
        std::string::npos)
        << ctx().DebugLogText;
    EXPECT_EQ(ctx().DebugLogText.find("=> 40"), std::string::npos);
    EXPECT_TRUE(ctx().DebugLogChanged);
}

TEST_F(PictureCommandTest, TheEffectCommandSwitchesMaskUseForARange) {
    for (int32_t n : {1, 3, 5, 7, 9}) {
        Run(SquareShow(Show | Kind(3), n));
    }
    // Kind 3 (mask), type 1: pictures from the smaller to the larger number use the mask.
    Run({3 | (1 << 4), 0, 7, 3, 0, 0, 0}, {}, 290);
    for (int32_t n : {1, 3, 5, 7, 9}) {
        EXPECT_EQ(Find(n)->maskMode, n >= 3 && n <= 7 ? 1 : 0) << n;
    }
    Run({3 | (0 << 4), 0, 0, 0, 0, 0, 0}, {}, 290);
    EXPECT_EQ(Find(5)->maskMode, 0) << "type 0: no picture uses the mask";
}

} // namespace

namespace {

TEST_F(PictureCommandTest, TheEffectCommandZoomsTheMapFromItsCurrentZoom) {
    // Kind 2, type 0: zoom 0 is taken as 1; the centre comes at once from an unzoomed map.
    Run({2, 30, 0, 0, 160, 120, 0}, {}, 290);
    const GameMap::Zoom& zoom = ctx().gameMap.zoom;
    EXPECT_EQ(zoom.targetPercent, 1);
    EXPECT_EQ(zoom.startX, 160);
    EXPECT_EQ(zoom.remaining, 30);
    // Type 1 with zoom 200 leaves the target at 1.
    Run({2 | (1 << 4), 30, 0, 0, 0, 0, 200}, {}, 290);
    EXPECT_EQ(zoom.targetPercent, 1) << "other types do nothing";
}

} // namespace
