/*
 * Tests the system variables that read and write the active game state's panorama and fog
 * settings. Writing a number looks up an image-list entry and rebuilds whichever layer the context
 * publishes through scenePanorama and sceneFog. Drawing values are stored exactly as written.
 * File-text strings raise reload requests, which the next draw applies. A test-local PanoramaState
 * or FogState is published for one test, and TearDown clears the pointers again.
 */
#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "map/map_draw_fixture.h"
#include "map/panorama_fog.h"
#include "variables/compiled_text.h"

namespace {

constexpr int32_t kImageListType = 13;
constexpr VariableId kSystemValue = 9000000;
constexpr VariableId kSystemString = 9900000;

// Events reach the panorama and fog settings through system values 61-68 and system strings 30
// and 31; the scene's layers are published in the shell's application state.
class ParallaxSystemValuesTest : public MapDrawTest {
protected:
    void SetUp() override {
        MapDrawTest::SetUp();
        UseMap(40, 30);
        // A screen-sized image, so a loaded layer reports its width as kScreenWidth.
        WriteImage("Mist.png", writer::PositionImage(kScreenWidth, kScreenHeight, 200));
        // Image list entries: name, speed x, speed y, parallax divisor.
        ReplaceSystemType(kImageListType, {2, 1, 1, 1}, 3);
        // Entry 1 names an existing image and entry 2 one that is never written, for the
        // missing-image report.
        SetImageEntry(1, "Mist.png", {16, -8, 4});
        SetImageEntry(2, "Absent.png", {1, 1, 1});
    }
    void TearDown() override {
        // The published layers are test locals, so without this the pointers would be left aimed
        // at destroyed objects.
        ctx().scenePanorama = nullptr;
        ctx().sceneFog = nullptr;
        MapDrawTest::TearDown();
    }
    static void SetImageEntry(int32_t entry, const std::string& name,
                              const std::array<int32_t, 3>& values) {
        // The name goes into text cell 0 and the three values into number cells 0 to 2.
        SetTextCell(ctx().SystemDatabase, kImageListType, entry, 0, name);
        for (size_t i = 0; i < values.size(); ++i) {
            NumberCell(ctx().SystemDatabase, kImageListType, entry, i) = values[i];
        }
    }
    static ActiveGameState& State() { return ctx().activeGameState; }
};

TEST_F(ParallaxSystemValuesTest, NumbersRebuildThePublishedLayersAtOnce) {
    PanoramaState panorama;
    FogState fog;
    ctx().scenePanorama = &panorama;
    ctx().sceneFog = &fog;

    // Writing value 61 sets the fog number and rebuilds the published fog in the same call. That
    // call also copies entry 1's speeds into the state and into values 62 and 63, and its divisor
    // into FogParallax.
    SetVar(kSystemValue + 61, 1);
    EXPECT_EQ(State().parallax.FogNumber, 1);
    EXPECT_EQ(Var(kSystemValue + 61), 1);
    EXPECT_EQ(fog.shownNumber, 1) << "rebuilt without waiting for a draw";
    EXPECT_NE(fog.cacheEntry, -1);
    EXPECT_EQ(fog.width, kScreenWidth);
    EXPECT_EQ(State().parallax.FogSpeed, (std::array<int32_t, 2>{16, -8})) << "from the entry";
    EXPECT_EQ(Var(kSystemValue + 62), 16);
    EXPECT_EQ(Var(kSystemValue + 63), -8);
    EXPECT_EQ(State().parallax.FogParallax, 4);

    // Value 66 does the same for the panorama, whose speeds read back through 67 and 68.
    SetVar(kSystemValue + 66, 1);
    EXPECT_EQ(State().parallax.PanoramaNumber, 1);
    EXPECT_EQ(panorama.shownNumber, 1);
    EXPECT_NE(panorama.cacheEntry, -1);
    EXPECT_EQ(Var(kSystemValue + 67), 16);
    EXPECT_EQ(Var(kSystemValue + 68), -8);

    // A missing image is reported at the write, with the number.
    SetVar(kSystemValue + 66, 2);
    EXPECT_EQ(TakeReport(),
              FormatText(GetCatalogText(u"遠景画像%d番に変更されましたが、画像がありません！"), 2) +
                  "\nAbsent.png\n");
    EXPECT_EQ(panorama.cacheEntry, -1);
    EXPECT_EQ(panorama.shownNumber, 2);
    // -1 clears the fog: nothing cached and an empty file name.
    SetVar(kSystemValue + 61, -1);
    EXPECT_EQ(fog.shownNumber, -1);
    EXPECT_EQ(fog.cacheEntry, -1);
    EXPECT_EQ(State().parallax.FogFile, "");
}

TEST_F(ParallaxSystemValuesTest, WithoutAPublishedLayerTheNumberWaitsForTheDraw) {
    FogState fog;
    // With no layer published, the write only stores the number; the speeds stay 0 until the draw
    // reads entry 1.
    SetVar(kSystemValue + 61, 1);
    EXPECT_EQ(State().parallax.FogNumber, 1);
    EXPECT_EQ(fog.shownNumber, -1) << "nothing published, nothing rebuilt";
    EXPECT_EQ(State().parallax.FogSpeed, (std::array<int32_t, 2>{0, 0}));
    fog.DrawFog(renderer);
    EXPECT_EQ(fog.shownNumber, 1);
    EXPECT_EQ(State().parallax.FogSpeed, (std::array<int32_t, 2>{16, -8}));
}

TEST_F(ParallaxSystemValuesTest, DrawingValuesAreStoredAsWritten) {
    struct Case {
        int32_t n;
        int32_t* field;
    };
    const Case cases[] = {
        {62, &State().parallax.FogSpeed[0]},      {63, &State().parallax.FogSpeed[1]},
        {64, &State().parallax.FogBlend},         {65, &State().parallax.FogOpacity},
        {67, &State().parallax.PanoramaSpeed[0]}, {68, &State().parallax.PanoramaSpeed[1]}};
    // The values written run -300, -189, -78, 33, 144 and 255, and each is stored unclamped.
    int32_t value = -300;
    for (const Case& c : cases) {
        SetVar(kSystemValue + c.n, value);
        EXPECT_EQ(*c.field, value) << c.n;
        EXPECT_EQ(Var(kSystemValue + c.n), value) << c.n;
        value += 111;
    }
    // A store bound to no state reads 0 and takes nothing.
    VariableStore unbound;
    // A store built with a null state ignores the write and reads 0.
    ConstructVariableStore(unbound, nullptr);
    SetVariable(unbound, kSystemValue + 65, 7);
    EXPECT_EQ(GetVariable(unbound, kSystemValue + 65), 0);
    EXPECT_NE(State().parallax.FogOpacity, 7);
    DestroyVariableStore(unbound);
}

TEST_F(ParallaxSystemValuesTest, FileTextsRaiseTheirReloadRequests) {
    MapFrameState& frame = ctx().mapFrame;
    // String 30 is the panorama file text and 31 the fog's; each text is stored unparsed, read
    // back as written, and raises only its own request.
    SetStringVariable(store(), kSystemString + 30, "Mist.png\n3\n-2\n5");
    EXPECT_EQ(State().parallax.PanoramaFile, "Mist.png\n3\n-2\n5");
    EXPECT_EQ(GetStringVariable(store(), kSystemString + 30), "Mist.png\n3\n-2\n5");
    EXPECT_EQ(frame.PanoramaReloadRequest, 1);
    EXPECT_EQ(frame.FogReloadRequest, 0);

    SetStringVariable(store(), kSystemString + 31, "Mist.png");
    EXPECT_EQ(State().parallax.FogFile, "Mist.png");
    EXPECT_EQ(ctx().mapFrame.FogReloadRequest, 1);

    // The next draw applies the text and takes the request back.
    PanoramaState panorama;
    // Matching the current number leaves the reload request as the only reason for the draw to
    // apply the text.
    panorama.shownNumber = State().parallax.PanoramaNumber;
    panorama.DrawPanorama(renderer);
    // The draw parses the text into name Mist.png, speeds 3 and -2 and divisor 5, sets number -2
    // and clears the request.
    EXPECT_EQ(ctx().mapFrame.PanoramaReloadRequest, 0);
    EXPECT_EQ(State().parallax.PanoramaNumber, -2);
    EXPECT_EQ(State().parallax.PanoramaFile, "Mist.png");
    EXPECT_EQ(State().parallax.PanoramaSpeed, (std::array<int32_t, 2>{3, -2}));
    EXPECT_EQ(State().parallax.PanoramaParallax, 5);
    EXPECT_NE(panorama.cacheEntry, -1);
}

} // namespace

namespace {

// A name written with a backslash passes through the string variable in compiled form (the
// backslash a block); the layers load the image it names all the same.
TEST_F(ParallaxSystemValuesTest, CompiledFileTextsNameTheirImagesInSourceForm) {
    WriteImage("Folder/Sky.png", writer::PositionImage(kScreenWidth, kScreenHeight, 90));
    std::string compiled;
    CompileText(compiled, {}, "Folder\\Sky.png");
    // Pins the compiled form, so the later steps test a name that differs from its source form.
    ASSERT_EQ(compiled, std::string("Folder\x01\x02\x01Sky.png"));

    // One line: the name alone.
    SetStringVariable(store(), kSystemString + 30, compiled);
    PanoramaState panorama;
    panorama.shownNumber = State().parallax.PanoramaNumber;
    panorama.DrawPanorama(renderer);
    // No report: the image was found through the compiled name.
    EXPECT_EQ(TakeReport(), "");
    EXPECT_NE(panorama.cacheEntry, -1);
    EXPECT_EQ(State().parallax.PanoramaNumber, -2);

    // With lines: the file text keeps the name in source form.
    SetStringVariable(store(), kSystemString + 31, compiled + "\r\n3\r\n-2\r\n5");
    FogState fog;
    fog.shownNumber = State().parallax.FogNumber;
    fog.DrawFog(renderer);
    EXPECT_EQ(TakeReport(), "");
    EXPECT_NE(fog.cacheEntry, -1);
    // After a multi-line text is parsed, the fog file holds the source-form name with its
    // backslash.
    EXPECT_EQ(State().parallax.FogFile, "Folder\\Sky.png");
    EXPECT_EQ(State().parallax.FogSpeed, (std::array<int32_t, 2>{3, -2}));

    // A layer rebuilt for number -2 takes the name from the file text still held compiled.
    ASSERT_EQ(State().parallax.PanoramaFile, compiled);
    // A fresh layer starts at shownNumber -1, unlike the state's -2, so the draw rebuilds it and
    // turns the held name into source form.
    PanoramaState rebuilt;
    rebuilt.DrawPanorama(renderer);
    EXPECT_EQ(TakeReport(), "");
    EXPECT_EQ(rebuilt.shownNumber, -2);
    EXPECT_NE(rebuilt.cacheEntry, -1);
    EXPECT_EQ(State().parallax.PanoramaFile, "Folder\\Sky.png");
}

} // namespace
