// The properties of map events, the player and the party read and written through the variable
// identifiers 9,100,000 - 9,189,999, and the "this event" form 9,190,000 + k.

#include "interpreter/operands.h"
#include "map/map_test.h"
#include "normal_variables.h"

#include <functional>

namespace {

constexpr int32_t MapEventInfo = 9100000;
constexpr int32_t PartyInfo = 9180000;
constexpr int32_t ThisEventInfo = 9190000;
constexpr const char* ErrorText = "<<ERROR>>";

// Condition slot: used (bit 0) with the operator in the high nibble.
uint8_t Condition(int32_t op) {
    return static_cast<uint8_t>(1 | (op << 4));
}

// Which character an identifier names, and how the test reaches it.
struct Subject {
    const char* name;
    // Identifier of property 0; property k is base + k.
    int32_t base;
    std::function<Game_Character&()> character;
    // The "this event" form, read and written for map event 3 through a running context.
    bool thisEvent = false;
};

class CharacterPropertiesTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        MapData map = EmptyMap(20, 15);
        map.events.push_back(EventAt(3, 4, 5));
        LoadMap(3, map, 0, 20, 20);
        context_.MapId = 3;
        context_.MapEventId = 3;
        context_.CommonEventId = -1;
    }

    static Game_Event& Event3() { return *Map().FindEvent(3); }

    static std::vector<Subject> Subjects() {
        return {
            {"player", PartyInfo, [] { return std::ref(static_cast<Game_Character&>(Player())); }},
            {"party member 2", PartyInfo + 20, [] { return std::ref(Player().partyMembers[1]); }},
            {"map event 3", MapEventInfo + 30,
             [] { return std::ref(static_cast<Game_Character&>(Event3())); }},
            {"this event", ThisEventInfo,
             [] { return std::ref(static_cast<Game_Character&>(Event3())); }, true},
        };
    }

    int32_t Read(const Subject& s, int32_t k) {
        return s.thisEvent ? ResolveOperand(context_, s.base + k) : Var(s.base + k);
    }
    std::string ReadText(const Subject& s, int32_t k) {
        return s.thisEvent ? ResolveStringOperand(context_, s.base + k)
                           : GetStringVariable(store(), s.base + k);
    }
    void Write(const Subject& s, int32_t k, int32_t value) {
        if (s.thisEvent) {
            StoreVariable(context_, s.base + k, value);
        } else {
            SetVar(s.base + k, value);
        }
    }
    void WriteText(const Subject& s, int32_t k, const std::string& text) {
        if (s.thisEvent) {
            StoreStringVariable(context_, s.base + k, text);
        } else {
            SetStringVariable(store(), s.base + k, text);
        }
    }

    EventInterpreter context_;
};

TEST_F(CharacterPropertiesTest, EveryPropertyReadsTheCharactersField) {
    for (const Subject& s : Subjects()) {
        SCOPED_TRACE(s.name);
        Game_Character& c = s.character();
        c.cellX = 11;
        c.cellY = 7;
        c.heightOffset = 12;
        c.addonBytes = {4, 1, 2};
        c.direction = 4;
        c.offsetX = 3;
        c.offsetY = 5;
        c.graphicFile = "hero.png";
        const int32_t expected[] = {5, 3, 11, 7, 12, 4, 4, 3, 5, 0};
        for (int32_t k = 0; k < 10; ++k) {
            EXPECT_EQ(Read(s, k), expected[k]) << "property " << k;
        }
        EXPECT_EQ(ReadText(s, 9), "hero.png");
        EXPECT_EQ(ReadText(s, 4), ErrorText) << "only the graphic is a text";
        c.addonBytes.clear();
        EXPECT_EQ(Read(s, 5), 0) << "an empty shadow list";
        c.cellX = -3;
        EXPECT_EQ(Read(s, 0), -1) << "tiles truncate toward zero";
    }
}

TEST_F(CharacterPropertiesTest, EveryPropertyWritesTheCharactersField) {
    for (const Subject& s : Subjects()) {
        SCOPED_TRACE(s.name);
        // The player stays out of the way of the event's slides.
        Player().PlaceCharacter(30, 20, 1);
        Game_Character& c = s.character();
        c.PlaceCharacter(4, 4, 1);
        Write(s, 0, 5);
        EXPECT_EQ(c.cellX, 10);
        EXPECT_EQ(Read(s, 0), 5);
        Write(s, 1, 6);
        EXPECT_EQ(c.cellY, 12);
        Write(s, 2, 13);
        EXPECT_EQ(c.cellX, 13);
        EXPECT_EQ(Read(s, 0), 6) << "half tile 13 is tile 6";
        Write(s, 3, 9);
        EXPECT_EQ(c.cellY, 9);
        Write(s, 4, 20);
        EXPECT_EQ(c.heightOffset, 20);
        Write(s, 5, 7);
        ASSERT_FALSE(c.addonBytes.empty());
        EXPECT_EQ(c.addonBytes.front(), 7);
        Write(s, 6, 4);
        EXPECT_EQ(c.direction, 4);

        // The offsets slide the character by the difference to the offset it has.
        c.PlaceCharacter(4, 4, 1);
        Write(s, 7, 5);
        EXPECT_EQ(c.offsetX, 5);
        EXPECT_EQ(c.preciseX, Game_Character::PreciseOf(4, 5));
        Write(s, 7, 2);
        EXPECT_EQ(c.offsetX, 2);
        Write(s, 8, 6);
        EXPECT_EQ(c.offsetY, 6);
        EXPECT_EQ(Read(s, 8), 6);

        const std::string graphic = c.graphicFile;
        Write(s, 9, 99);
        EXPECT_EQ(c.graphicFile, graphic) << "a number write to the graphic is ignored";
        WriteText(s, 9, "other.png");
        EXPECT_EQ(c.graphicFile, "other.png");
        EXPECT_EQ(ReadText(s, 9), "other.png");
    }
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(CharacterPropertiesTest, ShadowNumbersOfThePartyAreKeptInTheRunningState) {
    SetVar(PartyInfo + 5, 6);
    SetVar(PartyInfo + 35, 9);
    const ActiveGameState& state = ctx().activeGameState;
    EXPECT_EQ(state.party.PlayerAddOnGraphic, 6);
    EXPECT_EQ(state.party.MemberAddOnGraphics[2], 9);
    // The next frame's party update takes them from there.
    Player().UpdatePlayer(ctx().activeGameState, false, true);
    EXPECT_EQ(Player().addonBytes.front(), 6);
    EXPECT_EQ(Player().partyMembers[2].addonBytes.front(), 9);
    SetVar(MapEventInfo + 35, 8);
    EXPECT_EQ(state.party.PlayerAddOnGraphic, 6) << "a map event's shadow is its own";
}

TEST_F(CharacterPropertiesTest, DirectionWritesFollowTheChipsOfTheCharacter) {
    struct Case {
        int32_t base;
        uint8_t eightDirections;
        int32_t value;
        int16_t stored;
    };
    const Case cases[] = {
        // The player and the party face up or down by a diagonal's vertical part.
        {PartyInfo, 0, 9, 8},
        {PartyInfo, 0, 7, 8},
        {PartyInfo, 0, 1, 2},
        {PartyInfo, 0, 3, 2},
        {PartyInfo, 0, 5, 2},
        {PartyInfo, 0, 6, 6},
        {PartyInfo, 0, 0, 2},
        {PartyInfo, 0, 12, 8},
        {PartyInfo + 10, 0, 7, 8},
        {PartyInfo, 1, 9, 9},
        {PartyInfo, 1, 1, 1},
        {PartyInfo, 1, 5, 2},
        // Map events without diagonal chips face down.
        {MapEventInfo + 30, 0, 9, 2},
        {MapEventInfo + 30, 0, 7, 2},
        {MapEventInfo + 30, 0, 8, 8},
        {MapEventInfo + 30, 0, -4, 2},
        {MapEventInfo + 30, 1, 9, 9},
        {MapEventInfo + 30, 1, 5, 2},
        {MapEventInfo + 30, 1, 99, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.base << " chips " << int{c.eightDirections} << " value " << c.value);
        Game_Character& character = c.base == MapEventInfo + 30
                                        ? static_cast<Game_Character&>(Event3())
                                    : c.base == PartyInfo ? static_cast<Game_Character&>(Player())
                                                          : Player().partyMembers[0];
        character.eightDirectionChips = c.eightDirections;
        SetVar(c.base + 6, c.value);
        EXPECT_EQ(character.direction, c.stored);
    }
}

TEST_F(CharacterPropertiesTest, CharactersThatDoNotExistReadAsMissingAndTakeNoWrite) {
    // Party member 6 and beyond do not exist; member 999 is the last the range names.
    for (int32_t base : {PartyInfo + 60, PartyInfo + 9990}) {
        SCOPED_TRACE(base);
        EXPECT_EQ(Var(base + 0), -1);
        EXPECT_EQ(Var(base + 9), -1);
        EXPECT_EQ(GetStringVariable(store(), base + 9), ErrorText);
        SetVar(base + 2, 30);
        SetStringVariable(store(), base + 9, "ghost.png");
    }
    // Map event 9 does not exist on this map; the highest event number neither.
    for (int32_t base : {MapEventInfo + 90, MapEventInfo + 79990}) {
        SCOPED_TRACE(base);
        EXPECT_EQ(Var(base + 2), 0);
        EXPECT_EQ(Var(base + 6), 0);
        EXPECT_EQ(GetStringVariable(store(), base + 9), ErrorText);
        SetVar(base + 2, 30);
        SetStringVariable(store(), base + 9, "ghost.png");
    }
    EXPECT_EQ(Event3().cellX, 8);
    EXPECT_EQ(Player().cellX, 20);
    for (const Game_Character& member : Player().partyMembers) {
        EXPECT_NE(member.graphicFile, "ghost.png");
    }
    EXPECT_EQ(Reports(), 0u);
}

TEST_F(CharacterPropertiesTest, IdentifiersAroundTheRangesNameNoCharacter) {
    Player().cellX = 14;
    // The "this event" form reaches the store only rewritten; as it stands it names nothing.
    EXPECT_EQ(Var(ThisEventInfo + 2), 0);
    EXPECT_EQ(GetStringVariable(store(), ThisEventInfo + 9), ErrorText);
    SetVar(ThisEventInfo + 2, 40);
    EXPECT_EQ(Event3().cellX, 8);
    EXPECT_EQ(Var(9200002), 0);
    SetVar(9200002, 40);
    EXPECT_EQ(Player().cellX, 14);
    EXPECT_EQ(Reports(), 0u);
    // A text written into a number property changes nothing and reports nothing, for a map event
    // and for the party alike; only the unrewritten form is reported.
    const int32_t height = Player().heightOffset;
    SetStringVariable(store(), MapEventInfo + 32, "text");
    SetStringVariable(store(), PartyInfo + 4, "text");
    SetStringVariable(store(), PartyInfo + 90, "text");
    EXPECT_EQ(Reports(), 0u);
    SetStringVariable(store(), ThisEventInfo + 9, "text");
    EXPECT_EQ(Reports(), 1u);
    EXPECT_EQ(Event3().cellX, 8);
    EXPECT_EQ(Player().heightOffset, height);
}

TEST_F(CharacterPropertiesTest, WritesToAnEventApplyThePageThatHoldsFirst) {
    MapData map = EmptyMap(20, 15);
    MapEventData data = EventAt(3, 4, 5);
    data.pages.push_back(data.pages.front());
    data.pages[1].graphicFile = "second.png";
    data.pages[1].graphicBytes[0] = 8;
    data.pages[1].conditionFlags[0] = Condition(2);
    data.pages[1].conditionLeft[0] = V0;
    data.pages[1].conditionRight[0] = 1;
    map.events.push_back(data);
    LoadMap(3, map);
    SetVar(V0, 1);
    // The direction written stays: the page's appearance is applied before it.
    SetVar(MapEventInfo + 36, 4);
    EXPECT_EQ(Event3().appliedPage, 1);
    EXPECT_EQ(Event3().direction, 4);
    EXPECT_EQ(Event3().currentPage, 0) << "only the appearance changes";
    Map().RefreshMapEvents();
    EXPECT_EQ(Event3().currentPage, 1);
    EXPECT_EQ(Event3().direction, 4) << "the page switch keeps the appearance applied";
}

TEST_F(CharacterPropertiesTest, PageConditionsCompareCharacterProperties) {
    MapData map = EmptyMap(20, 15);
    MapEventData data = EventAt(1, 5, 2);
    data.pages.resize(3, data.pages.front());
    // Page 1: the player stands at half-tile X 10 or more.
    data.pages[1].graphicFile = "player-near.png";
    data.pages[1].conditionFlags[0] = Condition(1);
    data.pages[1].conditionLeft[0] = PartyInfo + 2;
    data.pages[1].conditionRight[0] = 10;
    // Page 2: this event stands on tile row 4.
    data.pages[2].graphicFile = "moved.png";
    data.pages[2].conditionFlags[0] = Condition(2);
    data.pages[2].conditionLeft[0] = ThisEventInfo + 1;
    data.pages[2].conditionRight[0] = 4;
    map.events.push_back(data);
    Player().PlaceCharacter(2, 2, 1);
    LoadMap(3, map, 0, 2, 2);
    Game_Event& event = *Map().FindEvent(1);
    EXPECT_EQ(event.currentPage, 0);

    Player().cellX = 10;
    Map().RefreshMapEvents();
    EXPECT_EQ(event.currentPage, 1);
    EXPECT_EQ(event.graphicFile, "player-near.png");

    SetVar(MapEventInfo + 11, 4);
    Map().RefreshMapEvents();
    EXPECT_EQ(event.currentPage, 2);
    EXPECT_EQ(event.graphicFile, "moved.png");
}

} // namespace
