/*
 * Drives event command 124 through the event interpreter and checks what it leaves in the target
 * variable. The options operand picks a category in bits 12 to 15 (character, map cell, runtime
 * item or picture), which reads a value from operands a and b. The kind in bits 8 to 11 then
 * combines that value into the target. The fixture runs each command as common event 1 and returns
 * V0, and MapCellTest adds a 10 x 8 map with known chips, tags and attributes for the map-cell
 * category.
 */
#include "commands/commands.h"
#include "commands/variable_plus_values.h"
#include "map/map_test.h"
#include "normal_variables.h"
#include "picture/picture_list.h"
#include "platform/input/scripted_input_device.h"

#include <climits>

namespace {

constexpr int32_t Plus = 124;
// Option flags: 0x1 limits the stored value to ±999,999, 0x10 takes the target variable's value as
// the variable to write, and 0x20 reads map-cell positions in half tiles.
constexpr int32_t ClampBit = 0x1, IndirectBit = 0x10, HalfTilesBit = 0x20;

constexpr int32_t Kind(int32_t kind) {
    return kind << 8;
}
constexpr int32_t CharacterCategory = 1 << 12;
// The property number goes into bits 16 and up, so MapCell(4) is 0x2000 | 0x40000 = 0x42000.
constexpr int32_t MapCell(int32_t property) {
    return 2 << 12 | property << 16;
}
constexpr int32_t Runtime = 3 << 12;
constexpr int32_t PictureCategory = 4 << 12;

class VariableOperationPlusTest : public MapTest {
protected:
    // The scripted device starts with an idle pad, so runtime items that read input see only the
    // readings a test sets.
    void SetUp() override {
        MapTest::SetUp();
        RegisterSubsystemCommands();
        ctx().basicSettings.TextIsUtf8 = 1;
        device.pad = platform::IdlePadReading();
        ctx().inputDevice = &device;
    }

    // Runs one command 124 as common event 1 and gives V0.
    static int32_t Run(int32_t options, int32_t a, int32_t b = 0, int32_t target = V0) {
        std::vector<EventCommand> list = CommandList({Command(Plus, {target, options, a, b})});
        EventInterpreter context = ContextRunning(list, 1);
        RunEventInterpreter(context);
        // A cleared command list shows the single command ran to its end within this one pass.
        EXPECT_EQ(context.CommandList, nullptr) << "the command finishes at once";
        return Var(V0);
    }
    static int32_t Character(int32_t reference, int32_t property) {
        // V0 is preset to 12345 so that an expected 0 proves the command stored 0 rather than
        // leaving the variable alone.
        SetVar(V0, 12345);
        return Run(CharacterCategory, reference, property);
    }
    static int32_t Cell(int32_t property, int32_t x, int32_t y, bool halfTiles = false) {
        SetVar(V0, 12345);
        return Run(MapCell(property) | (halfTiles ? HalfTilesBit : 0), x, y);
    }
    static int32_t RuntimeItem(int32_t item) {
        SetVar(V0, 12345);
        return Run(Runtime, item);
    }

    platform::ScriptedInputDevice device;
};

// The value read is the mouse wheel (runtime item 10), so any v can be combined.
TEST_F(VariableOperationPlusTest, AssignmentKindsCombineTheVariableWithTheValue) {
    struct Case {
        const char* what;
        int32_t options;
        int32_t c;
        int32_t v;
        int32_t stored;
    };
    // Worked limits: +=, -= and x= stop at ±2,000,000,000, so 1.5e9 + 1e9 and 1e5 × 1e5 both store
    // 2e9. Division by 0 divides by 1, INT_MIN / -1 gives INT_MAX, and a remainder keeps the
    // dividend's sign (-7 mod 3 = -1). The clamp bit applies after the kind: 999,000 + 5,000
    // stores 999,999.
    const Case cases[] = {
        {"=", Kind(0), 5, -7, -7},
        {"+= limited", Kind(1), 1500000000, 1000000000, 2000000000},
        {"-= limited", Kind(2), -1500000000, 1000000000, -2000000000},
        {"x= limited", Kind(3), 100000, 100000, 2000000000},
        {"x=", Kind(3), -6, 7, -42},
        {"/= truncates", Kind(4), -7, 2, -3},
        {"/= by 0 divides by 1", Kind(4), 7, 0, 7},
        {"/= INT_MIN by -1", Kind(4), INT_MIN, -1, INT_MAX},
        {"remainder keeps the sign", Kind(5), -7, 3, -1},
        {"remainder by 0", Kind(5), 7, 0, 0},
        {"remainder INT_MIN by -1", Kind(5), INT_MIN, -1, 0},
        {"larger", Kind(6), 3, 9, 9},
        {"smaller", Kind(7), 3, 9, 3},
        {"absolute value of v", Kind(8), 100, -5, 5},
        {"absolute INT_MIN", Kind(8), 0, INT_MIN, INT_MAX},
        {"clamped after +=", Kind(1) | ClampBit, 999000, 5000, 999999},
        {"clamped =", Kind(0) | ClampBit, 0, -2000000, -999999},
        {"kind 9 stores nothing", Kind(9), 77, 1, 77},
        {"kind 15 stores nothing", Kind(15), 77, 1, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetVar(V0, c.c);
        ctx().input.mouseWheel = c.v;
        EXPECT_EQ(Run(Runtime | c.options, 10), c.stored);
    }
}

TEST_F(VariableOperationPlusTest, UnknownCategoriesStoreNothing) {
    // Categories 0, 5 and 15 leave V0 at the 77 set before.
    for (const int32_t category : {0, 5, 15}) {
        SCOPED_TRACE(category);
        SetVar(V0, 77);
        EXPECT_EQ(Run(category << 12, 15), 77);
    }
}

TEST_F(VariableOperationPlusTest, AnIndirectTargetNamesTheVariableToWrite) {
    LoadMap(1, EmptyMap(20, 15));
    // A value below 1,000,000 is a normal variable's number.
    SetVar(V1, 2);
    SetVar(V2, 4);
    // V1 holds 2, so item 15, the map width of 20, is added to variable 2: V2 becomes 4 + 20 = 24.
    Run(Runtime | Kind(1) | IndirectBit, 15, 0, V1);
    EXPECT_EQ(Var(V2), 24) << "V2 += map width";
    EXPECT_EQ(Var(V1), 2);
    // A full identifier is taken as it is.
    SetVar(V1, V3);
    SetVar(V3, 1);
    // V1 now holds V3's full identifier, so V3 receives 1 + 15, the map height.
    Run(Runtime | Kind(1) | IndirectBit, 16, 0, V1);
    EXPECT_EQ(Var(V3), 16) << "V3 += map height";
}

TEST_F(VariableOperationPlusTest, CharacterProperties) {
    MapData map = EmptyMap(20, 15);
    // EventAt takes an id and a tile position: event 4 stands at (3, 5), which is half-tile Y 10.
    // Page bytes 1 and 2 read 7 and 9 from pageBytes, and the expected direction 6 matches
    // graphicBytes[0].
    map.events.push_back(EventAt(4, 3, 5));
    EventPage& page = map.events[0].pages[0];
    page.trigger = 3;
    page.pageBytes = {2, 7, 9};
    page.graphicBytes[0] = 6;
    LoadMap(1, map, 1, 10, 12);
    Game_Player& player = Player();
    // Off the left edge of the looping map.
    player.cellX = -2;
    player.direction = 4;
    player.addonBytes = {};
    Map().tagTable.assign(kChipCount, 0);
    struct Case {
        const char* what;
        int32_t reference;
        int32_t property;
        int32_t value;
    };
    // Reference -2 is the player and -3 a party member. A reference with no character, such as -8
    // or event 99, reads -1, and a property above 22 reads 0.
    const Case cases[] = {
        {"player X wrapped", -2, 0, 19},
        {"player Y", -2, 1, 6},
        {"player half-tile X wrapped", -2, 2, 38},
        {"player half-tile Y", -2, 3, 12},
        {"player direction", -2, 5, 4},
        {"player without shadow", -2, 8, -1},
        {"player reference", -2, 10, -2},
        {"player page", -2, 12, 0},
        {"player trigger", -2, 13, 0},
        {"player page byte", -2, 14, 0},
        {"party member reference", -3, 10, -3},
        {"missing party member", -8, 0, -1},
        {"missing map event", 99, 0, -1},
        {"property above 22", -2, 23, 0},
        {"event X", 4, 0, 3},
        {"event half-tile Y", 4, 3, 10},
        {"event direction", 4, 5, 6},
        {"event shadow", 4, 8, 2},
        {"event reference", 4, 10, 4},
        {"event page", 4, 12, 1},
        {"event trigger", 4, 13, 3},
        {"event page byte 1", 4, 14, 7},
        {"event page byte 2", 4, 15, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Character(c.reference, c.property), c.value);
    }
}

TEST_F(VariableOperationPlusTest, TheRunningEventIsReferenceMinusOne) {
    MapData map = EmptyMap(20, 15);
    map.events.push_back(EventAt(6, 3, 5));
    LoadMap(1, map);
    // Reference -1 stands for the event the interpreter runs for, here MapEventId 6, so property
    // 10 (the reference) reads 6.
    std::vector<EventCommand> list = CommandList({Command(Plus, {V0, CharacterCategory, -1, 10})});
    EventInterpreter context = ContextRunning(list);
    context.MapEventId = 6;
    RunEventInterpreter(context);
    EXPECT_EQ(Var(V0), 6);
}

TEST_F(VariableOperationPlusTest, PagePropertiesOfAnEventWithoutPage) {
    MapData map = EmptyMap(20, 15);
    map.events.push_back(EventAt(1, 3, 5));
    // A condition that never holds: V1 == 1.
    EventPage& page = map.events[0].pages[0];
    page.conditionFlags[0] = 0x21;
    page.conditionLeft[0] = V1;
    page.conditionRight[0] = 1;
    page.pageBytes = {2, 7, 9};
    LoadMap(1, map);
    // With no page that applies, the page number and page byte read 0 and the trigger -1; a
    // version of 229 in shorts[15] makes the trigger read 0 instead.
    EXPECT_EQ(Character(1, 12), 0);
    EXPECT_EQ(Character(1, 13), -1) << "no applied page";
    EXPECT_EQ(Character(1, 14), 0);
    ctx().basicSettings.shorts[15] = 229;
    EXPECT_EQ(Character(1, 13), 0) << "older data reads 0";
    // The page is chosen again before its number is read.
    ctx().basicSettings.shorts[15] = 330;
    SetVar(V1, 1);
    // Once V1 == 1 holds, page 1 is found at read time and its byte 2 reads 9.
    EXPECT_EQ(Character(1, 12), 1);
    EXPECT_EQ(Character(1, 15), 9);
}

TEST_F(VariableOperationPlusTest, AnEventFlaggedWithoutPagesReadsMinusOneFromNewerData) {
    MapData map = EmptyMap(20, 15);
    map.events.push_back(EventAt(1, 3, 5));
    LoadMap(1, map);
    Game_Event& event = Map().events[0];
    // Clearing the definition's pages leaves the event with none. From version 321 properties 12,
    // 13, 16 and 20 read -1. At 320 the page reads 0, and 16 and 20 read the pattern 2 and neutral
    // pattern 1, while 13 stays -1 in both.
    event.definition.pages.clear();
    event.pattern = 2;
    event.neutralPattern = 1;
    struct Case {
        int16_t version;
        int32_t property;
        int32_t value;
    };
    const Case cases[] = {
        {321, 12, -1}, {321, 13, -1}, {321, 16, -1}, {321, 20, -1}, {321, 0, 3},
        {321, 14, 0},  {320, 12, 0},  {320, 13, -1}, {320, 16, 2},  {320, 20, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " property " << c.property);
        ctx().basicSettings.shorts[15] = c.version;
        EXPECT_EQ(Character(1, c.property), c.value);
    }
}

TEST_F(VariableOperationPlusTest, TheCharacterOnScreen) {
    MapData map = EmptyMap(100, 100);
    map.events.push_back(EventAt(0, 5, 5));
    map.events.push_back(EventAt(1, 50, 50));
    // 640 / 32 = 20 tiles across: the first tile past the screen still counts, not the next.
    map.events.push_back(EventAt(2, 20, 3));
    map.events.push_back(EventAt(3, 21, 3));
    LoadMap(1, map);
    // Property 11 tells whether the character is on screen: event 0 at (5, 5) is, event 1 at (50,
    // 50) is not.
    EXPECT_EQ(Character(0, 11), 1);
    EXPECT_EQ(Character(1, 11), 0);
    EXPECT_EQ(Character(2, 11), 1);
    EXPECT_EQ(Character(3, 11), 0);
}

class MapCellTest : public VariableOperationPlusTest {
protected:
    // A 10 x 8 map: tile (3, 4) holds chip 40 on layer 0 and chip 50 on layer 1; tile (6, 2) an
    // autotile chip 20 on layer 0 only. Chip 40 tags 7, chip 50 tags 9; chip 50 blocks.
    void LoadCellMap(std::vector<MapEventData> events = {}) {
        MapData map = EmptyMap(10, 8);
        // Layers are indexed column by column: cell (x, y) of a map 8 high is x * 8 + y, so 3 * 8
        // + 4 is tile (3, 4).
        map.layers[0][3 * 8 + 4] = BaseTile(40);
        map.layers[1][3 * 8 + 4] = BaseTile(50);
        map.layers[0][6 * 8 + 2] = 21 * 100000;
        map.events = std::move(events);
        LoadMap(1, map, 0, 0, 0);
        Map().tagTable.assign(kChipCount, 0);
        Map().tagTable[40] = 7;
        Map().tagTable[50] = 9;
        SetAttribute(40, 0x10 | 0x200 | 0x80);
        SetAttribute(50, 0xF | 0x100 | 0x40);
    }
};

TEST_F(MapCellTest, TileLayersTagsAndAttributes) {
    LoadCellMap();
    struct Case {
        const char* what;
        int32_t property;
        int32_t x, y;
        bool halfTiles;
        int32_t value;
    };
    // Half tiles (7, 9) and (6, 8) both fall in tile (3, 4). Property 0 gives the tag of the
    // highest tagged layer, 2 whether the tiles block, and 4 the top chip. Properties 5 to 7 and 8
    // to 10 give the chip and tag of layers 0 to 2, 11 the autotile (-1 when none), and 17 and 18
    // the attribute bits of layers 0 and 1.
    const Case cases[] = {
        {"tag in tiles", 0, 3, 4, false, 9},
        {"tag in half tiles: highest tagged layer", 0, 7, 9, true, 9},
        {"blocked by tiles", 2, 3, 4, false, 1},
        {"free tiles", 2, 1, 1, false, 0},
        {"blocked in half tiles", 2, 6, 8, true, 1},
        {"top chip", 4, 3, 4, false, 50},
        {"top chip of an empty cell", 4, 1, 1, false, 0},
        {"layer 0 chip", 5, 3, 4, false, 40},
        {"layer 1 chip", 6, 3, 4, false, 50},
        {"layer 2 chip", 7, 3, 4, false, 0},
        {"autotile chip", 5, 6, 2, false, 20},
        {"layer 0 tag", 8, 3, 4, false, 7},
        {"layer 1 tag", 9, 7, 9, true, 9},
        {"layer 2 tag", 10, 3, 4, false, 0},
        {"no autotile on any layer", 11, 3, 4, false, -1},
        // Chip 40: attribute bits 4, 9, 7 give 1 + 4 + 16; chip 50: bits 8 and 6 give 2 + 8.
        {"layer 0 attributes", 17, 3, 4, false, 21},
        {"layer 1 attributes", 18, 3, 4, false, 10},
        {"property above 19", 20, 3, 4, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Cell(c.property, c.x, c.y, c.halfTiles), c.value);
    }
    // With only 45 entries, chip 50 has no attributes, so layer 1's attributes read -1.
    Map().attributeTable.resize(45);
    EXPECT_EQ(Cell(18, 3, 4), -1) << "a chip outside the attribute table";
}

TEST_F(MapCellTest, OldDataNumbersChipsWithoutTheReservedOnes) {
    LoadCellMap();
    // Both version 229 with UTF-8 text and version 330 without it number chips 16 lower: chip 40
    // reads 24, the top chip 50 reads 34, and autotile chip 20 reads -1.
    for (const int32_t version : {229, 330}) {
        SCOPED_TRACE(version);
        ctx().basicSettings.shorts[15] = static_cast<int16_t>(version);
        ctx().basicSettings.TextIsUtf8 = version == 330 ? 0 : 1;
        EXPECT_EQ(Cell(5, 3, 4), 24);
        EXPECT_EQ(Cell(4, 3, 4), 34);
        EXPECT_EQ(Cell(5, 6, 2), -1) << "chips 16 to 31";
        EXPECT_EQ(Cell(5, 1, 1), 0);
        EXPECT_EQ(Cell(17, 3, 4), 21) << "attributes are read by the chip itself";
    }
}

TEST_F(MapCellTest, TheFirstEventOnTheCellThatIsNotBeingErased) {
    // Events 5 and 8 share tile (2, 2), and event 9 stands on (4, 1). Property 1 gives the first
    // event there that is not being erased, and in half tiles it matches (4, 4) only. Property 3
    // adds blocking events to the tile test that property 2 makes alone.
    std::vector<MapEventData> events = {EventAt(5, 2, 2), EventAt(8, 2, 2), EventAt(9, 4, 1)};
    LoadCellMap(events);
    EXPECT_EQ(Cell(1, 2, 2), 5);
    EXPECT_EQ(Cell(1, 4, 4, true), 5);
    EXPECT_EQ(Cell(1, 5, 4, true), -1) << "half tiles match exactly";
    EXPECT_EQ(Cell(1, 0, 0), -1);
    // An eraseTotal of 20 counts as an erase under way, so event 5 is passed over for event 8.
    Map().events[0].eraseTotal = 20;
    EXPECT_EQ(Cell(1, 2, 2), 8) << "an erase has begun";
    Map().events[0].eraseTotal = -1;
    Map().events[0].erased = 1;
    EXPECT_EQ(Cell(1, 2, 2), 8) << "after the fade";
    EXPECT_EQ(Cell(3, 4, 1), 1) << "a blocking event on free tiles";
    EXPECT_EQ(Cell(2, 4, 1), 0) << "the tiles alone";
}

TEST_F(MapCellTest, APositionOutsideTheMapIsReportedOnceInTestPlay) {
    LoadCellMap();
    // With width 10, x 16 wraps to 6 and reads the autotile chip 20 at (6, 2).
    EXPECT_EQ(Cell(5, 16, 2), 20) << "outside test play: read (wrapped), not reported";
    EXPECT_EQ(Reports(), 0u);
    ctx().shell.TestPlayMode = true;
    ctx().basicSettings.shorts[15] = 229;
    Cell(5, -1, 0);
    EXPECT_EQ(Reports(), 0u) << "older data is not checked";
    ctx().basicSettings.shorts[15] = 330;
    // x 13 wraps to 3 and reads chip 40; the logged limits 9 and 7 are the largest tile
    // coordinates.
    EXPECT_EQ(Cell(5, 13, 4), 40) << "the value is computed all the same";
    EXPECT_TRUE(LogHolds("Given position X 13 Y 4  (map limit X 9  Y 7)"));
    EXPECT_TRUE(LogHolds("[Variable Operation+] Test Play Error"));
    // This position is outside in half tiles too, but no second report follows.
    Cell(5, 20, 16, true);
    EXPECT_EQ(Reports(), 1u) << "once per run";
}

TEST_F(MapCellTest, ThePositionReportCanBeSwitchedOff) {
    LoadCellMap();
    ctx().shell.TestPlayMode = true;
    ctx().PositionErrorsOff = true;
    Cell(5, 10, 0);
    EXPECT_EQ(Reports(), 0u);
    ctx().PositionErrorsOff = false;
    // In half tiles the limits are 19 across and 15 down, so x 19 passes and y 16 is logged.
    Cell(5, 19, 0, true);
    EXPECT_EQ(Reports(), 0u) << "inside in half tiles";
    Cell(5, 0, 16, true);
    EXPECT_TRUE(LogHolds("Given position X 0 Y 16  (map limit X 19  Y 15)"));
}

TEST_F(VariableOperationPlusTest, RuntimeValues) {
    MapData map = EmptyMap(25, 18);
    map.header.tileset = 0;
    map.events.push_back(EventAt(3, 2, 2));
    map.events.push_back(EventAt(7, 2, 2));
    LoadMap(1, map);
    InputState& input = ctx().input;
    // Left newly pressed reads 2 and left held alone reads 1, as item 7 shows below.
    input.mouseLeftHeld = input.mouseLeftNew = 1;
    input.mouseRightHeld = 1;
    input.mouseDx = -4;
    input.mouseDy = 9;
    // The events' cell on screen: x 64..95, y 64..95.
    input.mouseX = 70;
    input.mouseY = 90;
    struct Case {
        const char* what;
        int32_t item;
        int32_t value;
    };
    // Item 13 finds events 3 and 7 both under the mouse at (70, 90) and gives the larger id. Item
    // 17 reads 1 because Run executes as common event 1.
    const Case cases[] = {
        {"map", 0, 1},
        {"no BGM", 1, -1},
        {"no BGM playing", 3, 0},
        {"no BGS length", 6, 0},
        {"left button newly pressed", 7, 2},
        {"right button held", 8, 1},
        {"middle button", 9, 0},
        {"motion x", 11, -4},
        {"motion y", 12, 9},
        {"the largest event under the mouse", 13, 7},
        {"no map event runs", 14, -1},
        {"map width", 15, 25},
        {"map height", 16, 18},
        {"the running common event", 17, 1},
        {"the main interpreter is idle", 18, -1},
        {"no line either", 19, -1},
        {"mouse x", 20, 70},
        {"mouse y", 21, 90},
        {"tileset", 25, 0},
        {"map events", 26, 2},
        {"a pad without XInput", 27, 0},
        {"item above 27", 28, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RuntimeItem(c.item), c.value);
    }
    // Item 22 depends on the running process, so only a positive value is checked.
    EXPECT_GT(RuntimeItem(22), 0) << "this process takes some memory";
    input.mouseLeftNew = 0;
    EXPECT_EQ(RuntimeItem(7), 1) << "left button still held";
    input.mouseX = 96;
    EXPECT_EQ(RuntimeItem(13), -1);
    device.pad.xStateRead = true;
    EXPECT_EQ(RuntimeItem(27), 1);
    // The run loop holds every context while a transfer to another map is pending: read directly.
    ctx().mapFrame.TransferPending = 1;
    ctx().mapFrame.TransferMapId = 4;
    EventInterpreter context;
    // Item 0 reads the pending destination, map 4, rather than the loaded map 1.
    EXPECT_EQ(RuntimeValue(context, 0), 4) << "the destination of a pending transfer";
}

TEST_F(VariableOperationPlusTest, TheTilesetNumberIsTheOneInForce) {
    // Tilesets 0 to 2 exist: changing to 3 leaves tileset 1 in force, while 1 and 0 are taken.
    ctx().tilesetList.resize(3, ctx().tilesetList.front());
    MapData map = EmptyMap(20, 15);
    map.header.tileset = 2;
    LoadMap(1, map);
    EXPECT_EQ(RuntimeItem(25), 2) << "the map file's tileset";
    constexpr int32_t ChangeTileset = 241;
    for (const auto& [given, inForce] : {std::pair{1, 1}, std::pair{3, 1}, std::pair{0, 0}}) {
        std::vector<EventCommand> list = CommandList({Command(ChangeTileset, {given})});
        EventInterpreter context = ContextRunning(list, 1);
        RunEventInterpreter(context);
        EXPECT_EQ(RuntimeItem(25), inForce) << "after changing to tileset " << given;
    }
}

TEST_F(VariableOperationPlusTest, TheMainInterpretersInnermostCall) {
    EventInterpreter& main = ctx().MainInterpreter;
    std::vector<EventCommand> outer = CommandList({Command(0), Command(0)});
    std::vector<EventCommand> inner = CommandList({Command(0), Command(0), Command(0)});
    main.CommandList = &outer;
    main.MapEventId = 12;
    main.CommonEventId = -1;
    main.Line = 1;
    // Item 18 names what the innermost interpreter runs: map event 12 here, and 500002 for common
    // event 2 in the child below. Item 19 gives that interpreter's line.
    EXPECT_EQ(RuntimeItem(18), 12);
    EXPECT_EQ(RuntimeItem(19), 1);
    EventInterpreter& child = main.Children.emplace_back();
    child.CommandList = &inner;
    child.CommonEventId = 2;
    child.MapEventId = 12;
    child.Line = 2;
    EXPECT_EQ(RuntimeItem(18), 500002);
    EXPECT_EQ(RuntimeItem(19), 2);
    // The main interpreter is shared context state, while outer and inner are local vectors, so
    // its child and command list are cleared before these go out of scope.
    main.Children.clear();
    main.CommandList = nullptr;
}

TEST_F(VariableOperationPlusTest, LanguageNumbers) {
    const int32_t expected[] = {1, 1, 6, 5, 4, 2, 3, 0, 0, 0};
    for (int8_t setting = 0; setting < 10; ++setting) {
        SCOPED_TRACE(setting);
        // Byte 17 of the basic settings selects the language whose number item 24 reports.
        ctx().basicSettings.settingBytes[17] = setting;
        EXPECT_EQ(RuntimeItem(24), expected[setting]);
    }
}

TEST_F(VariableOperationPlusTest, PictureProperties) {
    Picture picture;
    picture.number = 5;
    picture.pattern = 3;
    ctx().pictureList.pictures.push_back(picture);
    // The index is rebuilt after the push so that lookup by number finds picture 5.
    RebuildPictureIndex();
    SetVar(V1, 5);
    // Operand a is read through variables here: V1 holds 5. Property 4 is the pattern, 3, and
    // property 9 reads 1 for an existing picture.
    EXPECT_EQ(Run(PictureCategory, V1, 4), 3) << "the number is an operand";
    EXPECT_EQ(Run(PictureCategory, 5, 9), 1);
    EXPECT_EQ(Run(PictureCategory, 6, 4), -1) << "no picture 6";
    EXPECT_EQ(Run(PictureCategory, 4, 9), 0) << "property 9 of a missing picture";
}

} // namespace
