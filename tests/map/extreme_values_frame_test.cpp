// Event commands and loaded saves may give the characters, the camera, the zoom and the effects any
// 32-bit value, and the game's System database any number. The frames that follow, update and
// drawing, stay defined for each: the test build stops on an overflow. Every value from events and
// saves is played on a map that loops and on one that does not.

#include "app/frame/frame_update.h"
#include "app/frame/game_loop.h"
#include "app/frame/map_scene.h"
#include "app/loaded_game_scene.h"
#include "commands/commands.h"
#include "data/database_access.h"
#include "data/database_files.h"
#include "interpreter/command_dispatcher.h"
#include "map/map_draw_fixture.h"
#include "normal_variables.h"
#include "platform/input/scripted_input_device.h"
#include "save/active_game_state_save.h"
#include "save/character_save.h"
#include "save/game_map_save.h"
#include "save/player_save.h"
#include "save/save_bytes.h"
#include "shell/input_state.h"
#include "shell/shell_state.h"
#include "shell/window_frame.h"
#include "sound/sound_state.h"
#include "writer/common_event_writer.h"
#include "writer/database_writer.h"
#include "writer/sound_file_writer.h"
#include "writer/tileset_writer.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <utility>

namespace {

constexpr int32_t kWalkerEvent = 1;
constexpr VariableId kSystemValue = 9000000;
constexpr int32_t kImageListType = 13;
constexpr int32_t kMapListType = 0;
constexpr int32_t kStartPlaceType = 7;
constexpr int32_t kWindowImageType = 10;
constexpr int32_t kTextColourType = 12;
// The small map is map 1.
constexpr int32_t kStartMap = 1;
constexpr int32_t kHeroReference = -2;
constexpr int32_t kPlayedFrames = 4;
// Enough for a message with choices to open.
constexpr int32_t kWindowFrames = 8;
// The event's information and the player's: half-tile X, half-tile Y and height.
constexpr int32_t kWalkerInfo = 9100000 + 10 * kWalkerEvent;
constexpr int32_t kHeroInfo = 9180000;
constexpr int32_t kInfoHalfTileX = 2;
constexpr int32_t kInfoHalfTileY = 3;
constexpr int32_t kInfoHeight = 4;

constexpr int32_t kExtremeValues[] = {INT_MIN, -(1 << 30), -33554689, -(1 << 25), -1,
                                      1 << 25, 33554688,   1 << 30,   INT_MAX};

// The variable operation storing V0 into the target. Its sums are limited to 2,000,000,000 either
// way; a bitwise and with the literal -1 passes any value whole.
EventCommand StoreV0Whole(VariableId target) {
    constexpr int32_t kAndLiteral = 0x5008;
    return Command(121, {target, V0, -1, kAndLiteral});
}

int32_t WalkerEffect(int32_t type) {
    return 1 | (type << 4);
}

// A route that starts again after its last command.
MoveRoute RepeatingRoute(std::vector<MoveRouteCommand> commands) {
    MoveRoute route;
    route.options = {0, 3, 3, 3, 3, 1};
    route.commands = std::move(commands);
    return route;
}

MoveRouteCommand RouteStep(uint8_t code, std::vector<int32_t> operands) {
    MoveRouteCommand step;
    step.code = code;
    step.arguments = std::move(operands);
    return step;
}

// The set-move-route command giving the route to the character.
EventCommand SetRoute(int32_t reference, const MoveRoute& route) {
    EventCommand command = Command(201, {reference});
    command.route = {route};
    return command;
}

// The operands of the saved routes: this character's self variables 2 and 3 and its half-tile X
// and Y, and normal variables that hold the values. Each variable has a number of its own, by
// which its operands are found in the save's bytes.
constexpr int32_t kThisSelf2 = 1100002;
constexpr int32_t kThisSelf3 = 1100003;
constexpr int32_t kWalkerSelf2 = 1000000 + 10 * kWalkerEvent + 2;
constexpr int32_t kWalkerSelf3 = 1000000 + 10 * kWalkerEvent + 3;
constexpr int32_t kThisInfoX = 9190002;
constexpr int32_t kThisInfoY = 9190003;
constexpr int32_t kValueToStore = 2000002;
constexpr int32_t kOpacity = 2000003;
constexpr int32_t kWait = 2000004;
constexpr int32_t kHeight = 2000005;
constexpr int32_t kHeroToApproach = 2000006;
constexpr int32_t kTileX = 2000007;
constexpr int32_t kTileY = 2000008;
constexpr int32_t kJumpX = 2000009;
constexpr int32_t kJumpY = 2000010;
constexpr int32_t kPlayerStore = 2000011;
constexpr int32_t kEventToApproach = 2000012;
// No event of the map has this number: a move toward it ends at once.
constexpr int32_t kMissingEvent = 7;

struct RouteVariable {
    int32_t id;
    int32_t value;
};

constexpr RouteVariable kRouteVariables[] = {{kValueToStore, 5},
                                             {kOpacity, 200},
                                             {kWait, 0},
                                             {kHeight, 4},
                                             {kHeroToApproach, kHeroReference},
                                             {kTileX, 2},
                                             {kTileY, 1},
                                             {kJumpX, 0},
                                             {kJumpY, 0},
                                             {kPlayerStore, 0},
                                             {kEventToApproach, kMissingEvent}};
constexpr int32_t kSavedValue = 0x5A5A0001;

constexpr int32_t kCharacterProperty = 1 << 12;
constexpr int32_t kZoomEffect = 2;
constexpr int32_t kPixelScroll = 0x200;
constexpr int32_t kOneFrameScroll = 8 << 4;

class ExtremeValuesFrameTest : public MapDrawTest {
protected:
    void SetUp() override {
        MapDrawTest::SetUp();
        WriteImage("Hero.png", writer::CharacterSheet(16, 24, 3, 3));
        WriteImage("Sky.png", writer::PositionImage(32, 32, 50));
        // Image list entry 0: Sky.png, moving by (1, 0), against the camera.
        ReplaceSystemType(kImageListType, {2, 1, 1, 1}, 1);
        SetTextCell(ctx().SystemDatabase, kImageListType, 0, 0, "Sky.png");
        NumberCell(ctx().SystemDatabase, kImageListType, 0, 0) = 1;
        NumberCell(ctx().SystemDatabase, kImageListType, 0, 2) = -1;
    }

    // A 10 x 8 map of tiles with the event on tile (4, 4), walking at random every frame, and the
    // player on tile (3, 3); both show the hero sheet.
    void Start(int32_t loop) {
        ctx().player = Game_Player();
        ctx().gameMap = GameMap();
        Map().events.reserve(8);
        MapData map = EmptyMap(10, 8);
        for (int32_t x = 0; x < 10; ++x) {
            for (int32_t y = 0; y < 8; ++y) {
                TileAt(map, 0, x, y) = BaseTile(32 + (x + y) % 8);
            }
        }
        MapEventData walker = EventAt(kWalkerEvent, 4, 4, CommandList({}), 0, "Hero.png");
        walker.pages.front().route.options = {2, 3, 3, 0, 0x02, 2};
        map.events.push_back(walker);
        LoadMap(1, map, loop, 6, 6);
        Map().baseSheetName = "Tiles.png";
        Map().attributeTable.assign(kChipCount, 0x40);
        Player().SetCharacterGraphic("Hero.png");
        ctx().mapFrame.TransferMapId = 1;
        ActiveGameState& state = ctx().activeGameState;
        state.view.SpriteValue = 0;
        state.party.RouteWhileMoving = 0;
        // A panorama that moves against the camera, with the divisor that can trap.
        state.parallax.PanoramaNumber = -2;
        state.parallax.PanoramaFile = "Sky.png";
        state.parallax.PanoramaSpeed = {1, 0};
        state.parallax.PanoramaParallax = -1;
        // A fog over it, moving the same way.
        state.parallax.FogNumber = -2;
        state.parallax.FogFile = "Sky.png";
        state.parallax.FogSpeed = {1, 0};
        state.parallax.FogParallax = -1;
    }

    static Game_Character& Event() { return Map().events.front(); }

    // Runs the commands as the map event.
    static void Run(std::initializer_list<EventCommand> commands) {
        static std::vector<EventCommand> list;
        list = CommandList(commands);
        EventInterpreter context;
        context.MapId = 1;
        context.MapEventId = kWalkerEvent;
        context.CommonEventId = -1;
        context.CommandList = &list;
        ExecuteEventCommands(context);
    }

    // The map, the player and the running game's state written into a save and loaded again.
    static void SaveAndLoad() {
        const std::vector<uint8_t> bytes = WrittenBytes([](SaveStream& s) {
            WriteGameMapToSave(s, Map());
            WritePlayerToSave(s, Player());
            WriteActiveGameStateToSave(s, ctx().activeGameState);
        });
        Map() = GameMap();
        Map().events.reserve(8);
        Player() = Game_Player();
        ctx().activeGameState = ActiveGameState();
        SaveStream stream = ReadingStream(bytes);
        ASSERT_TRUE(RestoreGameMapFromSave(stream, Map(), SaveReadTarget::LiveGame));
        ASSERT_TRUE(ReadPlayerFromSave(stream, Player()));
        ASSERT_TRUE(
            ReadActiveGameStateFromSave(stream, ctx().activeGameState, SaveReadTarget::LiveGame));
        Map().baseSheetName = "Tiles.png";
    }

    // The smallest map that shows the faults, written as map 1: 3 x 2 tiles, the event on tile
    // (1, 1) walking at random and showing the hero sheet.
    void WriteSmallMap(int32_t loop) {
        MapData map = EmptyMap(3, 2);
        for (int32_t x = 0; x < 3; ++x) {
            for (int32_t y = 0; y < 2; ++y) {
                TileAt(map, 0, x, y) = BaseTile(32 + x + y);
            }
        }
        MapEventData walker = EventAt(kWalkerEvent, 1, 1, CommandList({}), 0, "Hero.png");
        EventPage& page = walker.pages.front();
        page.route.options = {2, 3, 3, 0, 0x02, 2};
        // The page tests its own self variable, named by the event's number at each refresh:
        // (self variable 2 AND 0) = 0 holds whatever the variable holds.
        constexpr uint8_t kBitwiseAnd = 1 | (6 << 4);
        page.conditionFlags[0] = kBitwiseAnd;
        page.conditionLeft[0] = kThisSelf2;
        page.conditionRight[0] = 0;
        map.events.push_back(walker);
        WriteMap(1, map, loop);
    }

    // A fresh game on the small map: the player and the first party member show the hero sheet
    // on tile (0, 0); a plain fade of 5 frames is set and the panorama moves.
    static void StartSmall() {
        ctx().appState.GameState = 1;
        ctx().player = Game_Player();
        ctx().gameMap = GameMap();
        Map().events.reserve(8);
        Map().LoadMap(1);
        ASSERT_EQ(Map().CurrentMapId, 1);
        Player().PlaceCharacter(0, 0, 1);
        Map().baseSheetName = "Tiles.png";
        // One entry, read for every chip: each is a bush.
        Map().attributeTable.assign(1, 0x40);
        Player().SetCharacterGraphic("Hero.png");
        Player().partyMembers[0].SetCharacterGraphic("Hero.png");
        ctx().mapFrame.TransferMapId = 1;
        ActiveGameState& state = ctx().activeGameState;
        state.view.SpriteValue = 0;
        state.screen.TransitionImage = -1;
        state.screen.TransitionTime = 5;
        state.parallax.PanoramaNumber = -2;
        state.parallax.PanoramaFile = "Sky.png";
        state.parallax.PanoramaSpeed = {1, 0};
        state.parallax.PanoramaParallax = -1;
        FillSavedLists();
    }

    // Entries in every list the save holds, so that their fields are swept as well: the routes of
    // the event (a forced one, which runs) and the player (its own, which runs), with operands read
    // through variables and this character's self variables and information; the saved values
    // and overlays of both; the follow history that the followers read; a slide; a party text.
    static void FillSavedLists() {
        for (const RouteVariable& variable : kRouteVariables) {
            SetVar(variable.id, variable.value);
        }
        SetVar(kWalkerSelf2, 0);
        SetVar(kWalkerSelf3, 0);
        Game_Character& event = Event();
        event.forcedRouteActive = 1;
        event.activeRoute = RepeatingRoute(
            {RouteStep(28, {kThisSelf2, kValueToStore}), RouteStep(55, {kThisSelf3, kThisInfoX}),
             RouteStep(45, {kOpacity}), RouteStep(47, {kWait}), RouteStep(58, {kHeight}),
             RouteStep(53, {kHeroToApproach}), RouteStep(54, {kTileX, kTileY}),
             RouteStep(21, {kJumpX, kJumpY})});
        event.suspendedRoute = RepeatingRoute({RouteStep(58, {kHeight})});
        event.savedValues = {kSavedValue};
        event.SetOverlayGraphic("Hero.png", 1);
        Game_Player& player = Player();
        // The player's own route runs whenever it stands.
        player.moveType = 1;
        player.moveFrequency = 0;
        player.activeRoute =
            RepeatingRoute({RouteStep(28, {kPlayerStore, kThisInfoY}),
                            RouteStep(53, {kEventToApproach}), RouteStep(54, {kTileX, kTileY})});
        player.suspendedRoute = RepeatingRoute({RouteStep(45, {kOpacity})});
        player.savedValues = {kSavedValue};
        player.SetOverlayGraphic("Hero.png", 1);
        // The first follower steps by the third entry.
        player.followHistory = {2, 4, 6};
        player.historyPushed = 1;
        player.slideHistoryX = {8};
        player.slideHistoryY = {-8};
        PartySettings& party = ctx().activeGameState.party;
        party.PartyTexts = {"Hero.png"};
        party.RouteWhileMoving = 1;
    }

    static std::vector<uint8_t> SavedBytes() {
        return WrittenBytes([](SaveStream& s) {
            WriteGameMapToSave(s, Map());
            WritePlayerToSave(s, Player());
            WriteActiveGameStateToSave(s, ctx().activeGameState);
        });
    }

    // The three parts read back in order into fresh records; false when a reader refuses them.
    static bool ReadSaved(SaveStream& stream, SaveReadTarget target) {
        Map() = GameMap();
        Map().events.reserve(8);
        Player() = Game_Player();
        ctx().activeGameState = ActiveGameState();
        return RestoreGameMapFromSave(stream, Map(), target) &&
               ReadPlayerFromSave(stream, Player()) &&
               ReadActiveGameStateFromSave(stream, ctx().activeGameState, target);
    }

    // Where the fields of the bytes start, as the reader names them: a reader that lacks bytes
    // stops at the start of the field they belong to, so each cut copy names one. Behind a count
    // whose elements the cut copy cannot hold the reader refuses the count, so the fields of
    // those elements stay unnamed.
    static std::set<int32_t> FieldStarts(const std::vector<uint8_t>& bytes,
                                         const std::function<bool(SaveStream&)>& read) {
        std::set<int32_t> starts{static_cast<int32_t>(bytes.size())};
        for (size_t length = 0; length < bytes.size(); ++length) {
            SaveStream stream = ReadingStream(
                std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length)));
            EXPECT_FALSE(read(stream));
            starts.insert(stream.position);
        }
        return starts;
    }

    // The field starts of the three parts, with those of each character element (the map event,
    // the player and the five party members, whose lists the cut copies leave unnamed) named by
    // the element cut alone, wherever its bytes stand in the save.
    // Called on the records that wrote the save, which the cut copies' reads replace.
    static std::vector<int32_t> SavedFieldStarts(const std::vector<uint8_t>& saved) {
        std::vector<const Game_Character*> characters{&Event(), &Player()};
        for (const Game_Character& member : Player().partyMembers) {
            characters.push_back(&member);
        }
        std::vector<std::vector<uint8_t>> elements;
        for (const Game_Character* character : characters) {
            elements.push_back(
                WrittenBytes([&](SaveStream& s) { WriteCharacterToSave(s, *character); }));
        }
        std::set<int32_t> starts = FieldStarts(saved, [](SaveStream& stream) {
            return ReadSaved(stream, SaveReadTarget::CheckedRecord);
        });
        for (const std::vector<uint8_t>& element : elements) {
            const std::set<int32_t> inside = FieldStarts(element, [](SaveStream& stream) {
                Game_Character scratch;
                return ReadCharacterFromSave(stream, scratch);
            });
            auto at = std::search(saved.begin(), saved.end(), element.begin(), element.end());
            EXPECT_NE(at, saved.end()) << "each character element stands in the save";
            for (; at != saved.end();
                 at = std::search(at + static_cast<long>(element.size()), saved.end(),
                                  element.begin(), element.end())) {
                for (const int32_t start : inside) {
                    starts.insert(static_cast<int32_t>(at - saved.begin()) + start);
                }
            }
        }
        return {starts.begin(), starts.end()};
    }

    // Windows over every 32-bit field: each named field of 4 bytes or more, and every byte of the
    // unnamed stretches (whose fields may lie at any offset).
    static std::vector<int32_t> SweptWindows(const std::vector<uint8_t>& bytes) {
        const std::vector<int32_t> starts = SavedFieldStarts(bytes);
        std::vector<int32_t> windows;
        for (size_t i = 0; i + 1 < starts.size(); ++i) {
            const int32_t length = starts[i + 1] - starts[i];
            if (length == 4) {
                windows.push_back(starts[i]);
            } else if (length > 4) {
                for (int32_t at = starts[i]; at + 4 <= starts[i + 1]; ++at) {
                    windows.push_back(at);
                }
            }
        }
        return windows;
    }

    // Fields inside the saved lists: the bytes that hold them, found in the save, and where each
    // field of `width` bytes lies within them. `entries` counts what the list holds: every list
    // here is one the fixture fills, and an empty one would leave its entries out of the sweep.
    struct ListFields {
        std::string name;
        int64_t entries = 0;
        std::vector<uint8_t> bytes;
        std::vector<int32_t> fields;
        int32_t width = 4;
    };

    // A list of numbers as the save holds it: its count, then its entries.
    static ListFields NumberList(std::string name, int64_t count,
                                 std::span<const int32_t> numbers) {
        SaveBytes list;
        list.I32(count);
        std::vector<int32_t> fields;
        for (const int32_t number : numbers) {
            fields.push_back(static_cast<int32_t>(list.bytes.size()));
            list.I32(number);
        }
        return {std::move(name), count, list.bytes, fields};
    }

    // The fields inside the lists of the records that wrote the save: each operand of the routes
    // of the event and the player, the entries of the number lists and the lengths of the texts.
    // A route, or a command of it, without operands stands for itself with no bytes.
    static std::vector<ListFields> SavedListFields() {
        std::vector<ListFields> lists;
        const Game_Player& player = Player();
        const Game_Character& event = Event();
        for (const Game_Character* c : {&event, static_cast<const Game_Character*>(&player)}) {
            const std::string who = c == &event ? "the event's " : "the player's ";
            for (const MoveRoute* route : {&c->activeRoute, &c->suspendedRoute}) {
                const std::string name =
                    who + (route == &c->activeRoute ? "active route" : "suspended route");
                if (route->commands.empty()) {
                    lists.push_back({name, 0, {}, {}});
                }
                for (size_t k = 0; k < route->commands.size(); ++k) {
                    const std::vector<int32_t>& operands = route->commands[k].arguments;
                    const std::string command = name + ", command " + std::to_string(k);
                    if (operands.empty()) {
                        lists.push_back({command, 0, {}, {}});
                    }
                    for (const int32_t operand : operands) {
                        lists.push_back({command, 1, SaveBytes().I32(operand).bytes, {0}});
                    }
                }
            }
            lists.push_back(
                NumberList(who + "saved values", std::ssize(c->savedValues), c->savedValues));
            // The overlay count and the name's length are 16 bits wide.
            SaveBytes overlays;
            overlays.I16(static_cast<int32_t>(c->overlayFiles.size()));
            for (const std::string& file : c->overlayFiles) {
                overlays.Text(file, 2);
            }
            lists.push_back(
                {who + "overlays", std::ssize(c->overlayFiles), overlays.bytes, {0, 2}, 2});
        }
        lists.push_back(NumberList("the follow history", std::ssize(player.followHistory),
                                   player.followHistory));
        // The slides are counted in pairs of X and Y.
        std::vector<int32_t> slides;
        for (size_t i = 0; i < player.slideHistoryX.size(); ++i) {
            slides.push_back(player.slideHistoryX[i]);
            slides.push_back(player.slideHistoryY[i]);
        }
        lists.push_back(NumberList("the slide history", std::ssize(player.slideHistoryX), slides));
        const PartySettings& party = ctx().activeGameState.party;
        lists.push_back(NumberList("the members' add-on graphics",
                                   std::ssize(party.MemberAddOnGraphics),
                                   party.MemberAddOnGraphics));
        SaveBytes texts;
        texts.I32(static_cast<int64_t>(party.PartyTexts.size()));
        for (const std::string& text : party.PartyTexts) {
            texts.Text(text, 4);
        }
        lists.push_back({"the party texts", std::ssize(party.PartyTexts), texts.bytes, {4}});
        return lists;
    }

    // Each list has entries, and each field of the lists, wherever their bytes stand in the save,
    // lies inside a window.
    static void ExpectListFieldsSwept(const std::vector<uint8_t>& saved,
                                      const std::vector<int32_t>& windows,
                                      const std::vector<ListFields>& lists) {
        const auto swept = [&](int32_t start, int32_t width) {
            return std::ranges::any_of(
                windows, [&](int32_t at) { return at <= start && start + width <= at + 4; });
        };
        for (const ListFields& list : lists) {
            SCOPED_TRACE(list.name);
            EXPECT_GT(list.entries, 0) << "the fixture fills the list";
            if (list.entries == 0) {
                continue;
            }
            auto at = std::search(saved.begin(), saved.end(), list.bytes.begin(), list.bytes.end());
            EXPECT_NE(at, saved.end()) << "each list stands in the save";
            for (; at != saved.end();
                 at = std::search(at + 1, saved.end(), list.bytes.begin(), list.bytes.end())) {
                for (const int32_t field : list.fields) {
                    const auto start = static_cast<int32_t>(at - saved.begin()) + field;
                    EXPECT_TRUE(swept(start, list.width)) << "the field at byte " << start;
                }
            }
        }
    }

    // What loading a save does after the read: the saved transition is set up and started.
    static void StartLoadedScene() {
        LoadedGameSceneUpcalls().applyLoadedScene();
        StartTransitionAfterLoad();
        ctx().appState.SceneRefreshPending = true;
    }

    // A negative tile on the screen ends the program when the map is drawn, as it should.
    static bool DrawingEndsTheProgram() {
        for (const std::vector<int32_t>& layer : Map().data.layers) {
            for (const int32_t tile : layer) {
                if (tile < 0) {
                    return true;
                }
            }
        }
        return false;
    }

    // Frames of the game loop: an input sample (which reads the key configuration), then the map
    // scene's update and, unless it would end the program, its drawing.
    static void PlayLoadedFrames(int frames) {
        SubsystemServices services;
        platform::ManualClock clock;
        MapScene scene(services, clock);
        for (int frame = 0; frame < frames; ++frame) {
            UpdateInput();
            scene.pacing.DrawThisFrame = !DrawingEndsTheProgram();
            UpdateMapSceneFrame(scene);
        }
    }

    // The event's places read by the variable operation plus: tile, half tile, screen, on screen.
    static void ReadPlaces() {
        for (const int32_t property : {0, 1, 2, 3, 6, 7, 11}) {
            Run({Command(124, {V1, kCharacterProperty, kWalkerEvent, property})});
        }
    }

    // Frames of the map scene as the game loop plays them, each updated and drawn and then a
    // second of play time counted, while the game plays; the commands run once after the first
    // frame, when the map is in place and the scene's windows exist, and afterRun then. Whether
    // the message and choice windows are open at the end.
    static std::pair<bool, bool> PlayFramesAfter(MapScene& scene,
                                                 std::initializer_list<EventCommand> commands,
                                                 const std::function<void()>& afterRun = {}) {
        static std::vector<EventCommand> list;
        list = CommandList(commands);
        EventInterpreter speaker;
        ctx().run.frameCounting = FrameCounting();
        // No key is held: the windows stay open.
        ctx().input = InputState();
        for (int frame = 0; frame < kWindowFrames && ctx().appState.GameState == 1; ++frame) {
            // The decide press that confirmed a report is new in its frame only: the next
            // sample finds the key held, or up.
            ctx().input.decideNew = 0;
            scene.pacing.DrawThisFrame = true;
            UpdateMapSceneFrame(scene);
            CountFrames(true, int64_t{1000} * frame);
            if (frame == 0) {
                speaker.MapId = 1;
                speaker.MapEventId = kWalkerEvent;
                speaker.CommonEventId = -1;
                speaker.CommandList = &list;
                ExecuteEventCommands(speaker);
                if (afterRun) {
                    afterRun();
                }
            }
        }
        return {scene.messageWindow.open != 0, scene.choiceWindow.open != 0};
    }
    static std::pair<bool, bool> PlayFramesAfter(std::initializer_list<EventCommand> commands,
                                                 const std::function<void()>& afterRun = {}) {
        SubsystemServices services;
        platform::ManualClock clock;
        MapScene scene(services, clock);
        return PlayFramesAfter(scene, commands, afterRun);
    }

    // A game on disk that starts on the small map, the player on tile (1, 1), and plays the
    // music, background sound and panorama of its map record there (entry 0 of each list); its
    // windows have cursor sheets, its texts a colour. Every file but Game.dat, whose settings the
    // fixture keeps, and the System database, which each start writes.
    void WriteStartingGame() {
        Context& c = ctx();
        Database& system = c.SystemDatabase;
        WriteSmallMap(0);
        NumberCell(system, kStartPlaceType, 0, 0) = kStartMap;
        NumberCell(system, kStartPlaceType, 0, 1) = 1;
        NumberCell(system, kStartPlaceType, 0, 2) = 1;
        // The BGM and BGS lists: file, volume, speed, loop start; the SE list without the loop.
        WriteBytes("Tone.wav", writer::WriteWav16(
                                   writer::ToPcm16(writer::SineTone(440, 22050, 2205)), 1, 22050));
        ReplaceSystemType(1, {2, 1, 1, 1}, 1);
        ReplaceSystemType(2, {2, 1, 1, 1}, 1);
        ReplaceSystemType(3, {2, 1, 1}, 1);
        for (const int32_t list : {1, 2, 3}) {
            SetTextCell(system, list, 0, 0, "Tone.wav");
        }
        // The window images: the message cursor in 2 frames, the choice frame and its cursor.
        ReplaceSystemType(kWindowImageType, {2, 1}, 3);
        WriteImage("Next.png", writer::PositionImage(8, 8, 10));
        WriteImage("Window.png", writer::PositionImage(12, 12, 20));
        WriteImage("Cursor.png", writer::PositionImage(12, 12, 30));
        SetTextCell(system, kWindowImageType, 0, 0, "Next.png");
        NumberCell(system, kWindowImageType, 0, 0) = 2;
        SetTextCell(system, kWindowImageType, 1, 0, "Window.png");
        SetTextCell(system, kWindowImageType, 2, 0, "Cursor.png");
        NumberCell(system, kWindowImageType, 2, 0) = 1;
        ReplaceSystemType(kTextColourType, {1, 1, 1}, 1);
        for (size_t component = 0; component < 3; ++component) {
            NumberCell(system, kTextColourType, 0, component) = 200;
        }

        const std::filesystem::path data = folder_.Path() / "Data";
        writer::WriteDatabaseFiles(data, UserDatabaseStem, c.UserDatabase);
        writer::WriteDatabaseFiles(data, VariableDatabaseStem, c.VariableDatabase);
        writer::CommonEventFileContents events;
        for (CommonEvent& event : c.commonEventList) {
            event.commands = CommandList({});
        }
        events.events.assign(c.commonEventList.begin(), c.commonEventList.end());
        writer::WriteFileBytes(data / "BasicData" / "CommonEvent.dat",
                               writer::WriteCommonEventFile(events));
        writer::TilesetFileContents tilesets;
        tilesets.tilesets = c.tilesetList;
        writer::WriteFileBytes(data / "BasicData" / "TileSetData.dat",
                               writer::WriteTilesetFile(tilesets));
    }

    // Frames of the map scene: the map, the player and the event updated, then drawn.
    static void PlayFrames() {
        SubsystemServices services;
        platform::ManualClock clock;
        MapScene scene(services, clock);
        for (int frame = 0; frame < kPlayedFrames; ++frame) {
            scene.pacing.DrawThisFrame = true;
            UpdateMapSceneFrame(scene);
        }
    }
};

struct ValueSetter {
    const char* name;
    std::function<void(int32_t)> set;
};

TEST_F(ExtremeValuesFrameTest, ValuesFromEventCommandsPlayOnOnEveryMap) {
    const ValueSetter setters[] = {
        {"121 the event's half-tile X",
         [](int32_t) { Run({StoreV0Whole(kWalkerInfo + kInfoHalfTileX)}); }},
        {"121 the event's half-tile Y",
         [](int32_t) { Run({StoreV0Whole(kWalkerInfo + kInfoHalfTileY)}); }},
        {"121 the half-tile Y of the event, tall, whose route steps up while it moves",
         [](int32_t) {
             Event().tall = 1;
             ctx().activeGameState.party.RouteWhileMoving = 1;
             Run({StoreV0Whole(kWalkerInfo + kInfoHalfTileY)});
             Run({SetRoute(kWalkerEvent, RepeatingRoute({RouteStep(3, {})}))});
         }},
        {"121 the player's half-tile X and Y",
         [](int32_t) {
             Run({StoreV0Whole(kHeroInfo + kInfoHalfTileX),
                  StoreV0Whole(kHeroInfo + kInfoHalfTileY)});
         }},
        {"121 the event's height", [](int32_t) { Run({StoreV0Whole(kWalkerInfo + kInfoHeight)}); }},
        {"290 flash frames",
         [](int32_t) {
             Run({Command(290, {WalkerEffect(0), V0, kWalkerEvent, 0, 50, 0, 0})});
         }},
        {"290 shake period",
         [](int32_t) {
             Run({Command(290, {WalkerEffect(1), V0, kWalkerEvent, 0, 7, 7, 100001})});
         }},
        {"290 shake amplitudes and count",
         [](int32_t) {
             Run({Command(290, {WalkerEffect(1), 3, kHeroReference, 0, V0, V0, V0})});
         }},
        {"290 blink period, both modes",
         [](int32_t) {
             Run({Command(290, {WalkerEffect(2), V0, kWalkerEvent, 0, 50, 0, 0}),
                  Command(290, {WalkerEffect(3), V0, kHeroReference, 0, 50, 0, 0})});
         }},
        {"290 opacity shift target",
         [](int32_t) {
             Run({Command(290, {WalkerEffect(4), 10, kWalkerEvent, 0, V0})});
         }},
        {"290 opacity shift frames, twice",
         [](int32_t) {
             Run({Command(290, {WalkerEffect(4), V0, kWalkerEvent, 0, V0}),
                  Command(290, {WalkerEffect(4), V0, kWalkerEvent, 0, 100})});
         }},
        {"290 height",
         [](int32_t) {
             Run({Command(290, {WalkerEffect(6), 0, kHeroReference, 0, V0})});
         }},
        {"290 slide",
         [](int32_t) {
             Run({Command(290, {WalkerEffect(7), 0, kHeroReference, 0, V0, V0})});
         }},
        {"290 map zoom percent",
         [](int32_t) {
             Run({Command(290, {kZoomEffect, 2, 0, 0, 80, 64, V0})});
         }},
        {"290 map zoom centre",
         [](int32_t) {
             Run({Command(290, {kZoomEffect, 2, 0, 0, V0, V0, 300})});
         }},
        {"290 map zoom frames, twice",
         [](int32_t) {
             Run({Command(290, {kZoomEffect, V0, 0, 0, 80, 64, 300}),
                  Command(290, {kZoomEffect, V0, 0, 0, 10, 10, 50})});
         }},
        {"201 routes of the event and the player toward event V0 and toward tile (V0, V0)",
         [](int32_t) {
             const MoveRoute route = RepeatingRoute({RouteStep(53, {V0}), RouteStep(54, {V0, V0})});
             Run({SetRoute(kWalkerEvent, route), SetRoute(kHeroReference, route)});
         }},
        {"173 erase frames",
         [](int32_t) {
             Run({Command(173, {kWalkerEvent, V0})});
         }},
        {"250 the image list's speeds, then the panorama and the fog chosen from it",
         [](int32_t) {
             constexpr int32_t kWriteSystemDatabase = 1 << 8;
             Run({Command(250, {kImageListType, 0, 1, kWriteSystemDatabase, V0}),
                  Command(250, {kImageListType, 0, 2, kWriteSystemDatabase, V0}),
                  Command(121, {kSystemValue + 66, 0, 0, 0}),
                  Command(121, {kSystemValue + 61, 0, 0, 0})});
         }},
        {"281 scroll by tiles",
         [](int32_t) {
             Run({Command(281, {kOneFrameScroll, V0, V0})});
         }},
        {"281 scroll by a quarter of the value in pixels, again and again",
         [](int32_t value) {
             SetVar(V0, value / 4);
             for (int i = 0; i < 8; ++i) {
                 Run({Command(281, {kOneFrameScroll | kPixelScroll, V0, V0})});
                 Map().UpdateGameMap();
             }
         }},
    };
    for (const int32_t loop : {0, 3}) {
        for (const ValueSetter& setter : setters) {
            for (const int32_t value : kExtremeValues) {
                SCOPED_TRACE(testing::Message()
                             << setter.name << " = " << value << ", loop " << loop);
                Start(loop);
                SetVar(V0, value);
                setter.set(value);
                PlayFrames();
            }
        }
    }
}

TEST_F(ExtremeValuesFrameTest, ValuesFromALoadedSavePlayOnOnEveryMap) {
    const ValueSetter setters[] = {
        {"camera X and Y",
         [](int32_t v) {
             Map().CameraX = v;
             Map().CameraY = v;
         }},
        {"the event's cell X", [](int32_t v) { Event().cellX = v; }},
        {"the event's cell Y", [](int32_t v) { Event().cellY = v; }},
        {"the player's cells",
         [](int32_t v) {
             Player().cellX = v;
             Player().cellY = v;
         }},
        {"the player's cells, past a quarter tile, which the event moves toward",
         [](int32_t v) {
             Player().cellX = v;
             Player().cellY = v;
             Player().offsetX = 16;
             Event().forcedRouteActive = 1;
             Event().activeRoute = RepeatingRoute({RouteStep(53, {kHeroReference})});
         }},
        {"the event's pixel offsets",
         [](int32_t v) {
             Event().offsetX = v;
             Event().offsetY = v;
         }},
        {"the event's height", [](int32_t v) { Event().heightOffset = v; }},
        {"the event's number, in a route on its own self variable and information",
         [](int32_t v) {
             Event().characterId = v;
             Event().forcedRouteActive = 1;
             Event().activeRoute = RepeatingRoute({RouteStep(28, {kThisSelf2, kThisInfoX})});
         }},
        {"the event's step size", [](int32_t v) { Event().stepSize = v; }},
        {"the player's step size and move frequency",
         [](int32_t v) {
             Player().stepSize = v;
             Player().moveFrequency = static_cast<int16_t>(v >> 16);
             Event().moveFrequency = static_cast<int16_t>(v >> 16);
         }},
        {"the event's blink",
         [](int32_t v) {
             Event().blinkPeriod = v;
             Event().blinkCounter = v;
             Event().blinkMode = 0;
         }},
        {"the event's opacity shift target",
         [](int32_t v) {
             Event().opacityShiftTarget = v;
             Event().opacityShiftTotal = 10;
             Event().opacityShiftLeft = 5;
         }},
        {"the event's opacity shift frames",
         [](int32_t v) {
             Event().opacityShiftTarget = 100;
             Event().opacityShiftTotal = v;
             Event().opacityShiftLeft = v;
         }},
        {"the zoom targets and starts",
         [](int32_t v) {
             GameMap::Zoom& zoom = Map().zoom;
             zoom.targetX = zoom.targetY = zoom.targetPercent = v;
             zoom.startX = zoom.startY = zoom.startPercent = ~v;
             zoom.duration = 10;
             zoom.remaining = 5;
         }},
        {"the zoom frames",
         [](int32_t v) {
             GameMap::Zoom& zoom = Map().zoom;
             zoom.targetPercent = 200;
             zoom.duration = v;
             zoom.remaining = v;
         }},
        {"the current zoom",
         [](int32_t v) {
             GameMap::Zoom& zoom = Map().zoom;
             zoom.currentX = zoom.currentY = zoom.currentPercent = v;
             zoom.targetX = zoom.targetY = zoom.targetPercent = v;
         }},
        {"the sprite value", [](int32_t v) { ctx().activeGameState.view.SpriteValue = v; }},
        {"the panorama and fog speeds",
         [](int32_t v) {
             PanoramaAndFog& layers = ctx().activeGameState.parallax;
             layers.PanoramaSpeed = {v, v};
             layers.FogSpeed = {v, v};
         }},
    };
    for (const int32_t loop : {0, 3}) {
        for (const ValueSetter& setter : setters) {
            for (const int32_t value : kExtremeValues) {
                SCOPED_TRACE(testing::Message()
                             << setter.name << " = " << value << ", loop " << loop);
                Start(loop);
                setter.set(value);
                SaveAndLoad();
                ReadPlaces();
                PlayFrames();
            }
        }
    }
}

// The system values that the variable operation writes: every number of the table but the
// read-only ones and the numbers it leaves out.
constexpr int32_t kWritableSystemValues[] = {
    // Message and choice windows.
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 17, 18, 19, 21, 22, 23, 26, 27, 28, 73,
    // Input.
    15, 16, 40, 41, 42, 52, 53, 54, 55, 56, 57, 59, 60, 71, 72, 74, 134, 135, 146,
    // Time, frames and randomness.
    29, 30, 33, 75, 83, 110,
    // Characters, map, panorama and fog.
    36, 37, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88, 89, 90, 91, 104, 105, 122, 127, 129, 130, 131,
    132,
    // Screen, window and application.
    25, 120, 123, 125, 137, 138,
    // Sound.
    95, 96, 97, 98, 100, 101, 102,
    // Transfers.
    48};

// Reading system value n after writing value, by the write rules of the system values; before is
// the read before the write. The map is the fixture's, 10 × 8 tiles of 16 pixels, looping both
// ways or not at all.
int32_t ReadAfterWrite(int32_t n, int32_t value, int32_t before, bool loops) {
    switch (n) {
    case 5:
    case 6:
    case 36:
    case 37:
    case 40:
    case 41:
        return static_cast<int16_t>(value);
    case 14:
        return static_cast<int8_t>(value);
    case 74:
        return value != 0 ? 1 : 0;
    case 15:
    case 16:
        return std::max(value, 1);
    case 23:
    case 100:
    case 101:
    case 102:
        return std::max(value, 0);
    case 22:
    case 42:
        return std::clamp(value, 0, 3);
    case 120:
    // The live store's speed index is the clamped one.
    case 33:
        return std::clamp(value, 0, 2);
    case 122:
    case 123:
    case 127:
    case 134:
    case 135:
    case 146:
        return std::clamp(value, 0, 1);
    case 125:
        return std::clamp(value, 1, 10);
    case 129:
    case 130:
        return std::clamp(value, 0, 10000);
    case 131:
    case 132:
        return std::clamp(value, -99999, 99999);
    // Keys and pad buttons outside their codes, a transfer status other than -1 and a screen mode
    // other than 0, 1 and 2 change nothing.
    case 48:
    case 52:
    case 53:
    case 54:
    case 55:
    case 56:
    case 57:
    case 138:
        return before;
    // The scroll position: a map smaller than the screen that does not loop holds 0; a looping
    // one takes the bounds 1 - 10 tiles and 0 across, and -7.5 tiles - 1 and 0.5 tiles + 1 down,
    // which reads back less a map height.
    case 104:
        return loops && value < 0 ? 1 - 10 * kTile : 0;
    case 105:
        if (!loops) {
            return 0;
        }
        return value < 0 ? -(kTile * 15 / 2) - 1 : kTile / 2 + 1 - 8 * kTile;
    // The window size: at least 25 %, at most what the desktop's full-screen area holds.
    case 137: {
        const platform::PixelSize area = CurrentWindowFrame().FullScreenArea();
        const int32_t largest =
            std::min(area.width * 100 / kScreenWidth, area.height * 100 / kScreenHeight);
        return std::clamp(value, 25, largest);
    }
    default:
        return value;
    }
}

TEST_F(ExtremeValuesFrameTest, EveryWritableSystemValuePlaysOnOnEveryMap) {
    const auto speak = [](int32_t n, const std::function<void()>& afterWrite) {
        return PlayFramesAfter({StoreV0Whole(kSystemValue + n), Command(101, {}, 0, {"Hello"}),
                                Command(102, {2}, 0, {"yes", "no"})},
                               afterWrite);
    };
    // Read back through the store, but for the milliseconds of play time: a read gives the
    // clock's, a write goes into the running game's copy that the frame counter replaces.
    const auto readBack = [](int32_t n) {
        return n == 30 ? ctx().activeGameState.time.PlayTimeMilliseconds
                       : GetVariable(ctx().variableStore, kSystemValue + n);
    };
    Start(0);
    const ActiveGameState initial = ctx().activeGameState;
    SetVar(V0, 0);
    EXPECT_EQ(speak(0, {}), std::make_pair(true, true))
        << "the frames reach an open message and choice";
    for (const int32_t loop : {0, 3}) {
        for (const int32_t n : kWritableSystemValues) {
            for (const int32_t value : {INT_MIN, INT_MAX}) {
                SCOPED_TRACE(testing::Message()
                             << "system value " << n << " = " << value << ", loop " << loop);
                Start(loop);
                ctx().activeGameState = initial;
                SetVar(V0, value);
                const int32_t before = readBack(n);
                int32_t read = 0;
                speak(n, [&] { read = readBack(n); });
                EXPECT_EQ(read, ReadAfterWrite(n, value, before, loop != 0)) << "the write arrived";
            }
        }
    }
}

// Every 32-bit field of the saved map, player and state, with entries in each of their lists, in
// turn at INT_MIN and INT_MAX, read back by the real readers and played for a few frames of input,
// update and drawing.
TEST_F(ExtremeValuesFrameTest, EveryFieldOfALoadedSaveAtItsExtremesPlaysOnOnEveryMap) {
    // Nothing held: every configured key and pad button is tested each sample.
    platform::ScriptedInputDevice device;
    ctx().inputDevice = &device;
    ResetInputPermissions();
    constexpr int kSweepFrames = 2;
    for (const int32_t loop : {0, 3}) {
        WriteSmallMap(loop);
        StartSmall();
        const std::vector<uint8_t> saved = SavedBytes();
        const std::vector<ListFields> lists = SavedListFields();
        const std::vector<int32_t> windows = SweptWindows(saved);
        ExpectListFieldsSwept(saved, windows, lists);
        size_t played = 0;
        for (const int32_t at : windows) {
            for (const int32_t value : {INT_MIN, INT_MAX}) {
                SCOPED_TRACE(testing::Message() << "bytes " << at << " of " << saved.size() << " = "
                                                << value << ", loop " << loop);
                StartSmall();
                std::vector<uint8_t> bytes = saved;
                for (size_t i = 0; i < 4; ++i) {
                    bytes[static_cast<size_t>(at) + i] =
                        static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
                }
                SaveStream stream = ReadingStream(bytes);
                // A count or length out of range is refused: the next window.
                if (!ReadSaved(stream, SaveReadTarget::LiveGame)) {
                    continue;
                }
                // A map id that names no map ends the run: the game plays no frame after it.
                if (ctx().appState.GameState != 1) {
                    continue;
                }
                StartLoadedScene();
                PlayLoadedFrames(kSweepFrames);
                ++played;
            }
        }
        // Not a sweep of refusals only: most of the changed saves load and play.
        EXPECT_GT(played, windows.size()) << "loop " << loop;
    }
    ctx().inputDevice = nullptr;
}

// The real services, but for the game's settings: the fixture's stay in place of a Game.dat's.
class FixtureSettingsServices : public SubsystemServices {
public:
    int32_t LoadGameDat(const std::string& /*path*/, bool /*warn*/) override { return 1; }
};

// A number of the System database that the runtime reads: type, data and item.
struct SystemNumber {
    const char* name;
    int32_t type;
    int32_t data;
    int32_t item;
};

// Every number of the System database that starting the game, its map with music, background
// sound and panorama, a message, a choice and a sound effect read; of a list whose entries are
// read alike, the entry in use.
constexpr SystemNumber kReadSystemNumbers[] = {
    {"the start map's music", kMapListType, kStartMap, 1},
    {"the start map's background sound", kMapListType, kStartMap, 2},
    {"the start map's loop kind", kMapListType, kStartMap, 3},
    {"the start map's panorama", kMapListType, kStartMap, 4},
    {"BGM 0's volume", 1, 0, 1},
    {"BGM 0's speed", 1, 0, 2},
    {"BGM 0's loop start", 1, 0, 3},
    {"BGS 0's volume", 2, 0, 1},
    {"BGS 0's speed", 2, 0, 2},
    {"BGS 0's loop start", 2, 0, 3},
    {"SE 0's volume", 3, 0, 1},
    {"SE 0's speed", 3, 0, 2},
    {"the start map", kStartPlaceType, 0, 0},
    {"the start X", kStartPlaceType, 0, 1},
    {"the start Y", kStartPlaceType, 0, 2},
    {"the message cursor's frames", kWindowImageType, 0, 1},
    {"the choice cursor's frames", kWindowImageType, 2, 1},
    {"text colour 0's red", kTextColourType, 0, 0},
    {"text colour 0's green", kTextColourType, 0, 1},
    {"text colour 0's blue", kTextColourType, 0, 2},
    {"image 0's speed across", kImageListType, 0, 1},
    {"image 0's speed down", kImageListType, 0, 2},
    {"image 0's parallax divisor", kImageListType, 0, 3},
};

// Each number at the ends of the 32-bit range and at 2^30, read from the database files as
// start-up reads them; then the map scene made, the reset pass run and the game's first frames
// played, with a message, a choice and a sound effect.
TEST_F(ExtremeValuesFrameTest, EveryReadSystemDatabaseNumberPlaysOnFromTheStart) {
    WriteStartingGame();
    const Database written = ctx().SystemDatabase;
    // The sound command's options: play (0), on the SE channel (2), entry 0.
    constexpr int32_t kPlayFirstSoundEffect = 2 << 4;
    // Start-up's last steps and the game's first frames; inspect sees the scene at the end.
    const auto startAndPlay = [this](const Database& system,
                                     const std::function<void(MapScene&, bool, bool)>& inspect) {
        writer::WriteDatabaseFiles(folder_.Path() / "Data", SystemDatabaseStem, system);
        ctx().SystemDatabase = Database();
        LoadDatabases(false);
        IndexDatabaseNames();
        shellState().RunFailed = false;
        FixtureSettingsServices services;
        platform::ManualClock clock;
        MapScene scene(services, clock);
        bool databasesLoaded = true;
        ASSERT_TRUE(ResetPass(scene, databasesLoaded));
        const auto [message, choice] = PlayFramesAfter(
            scene, {Command(140, {kPlayFirstSoundEffect, 0, 0, 0, 0, 0, 0}),
                    Command(101, {}, 0, {"Hello"}), Command(102, {2}, 0, {"yes", "no"})});
        inspect(scene, message, choice);
    };

    // The game as written reads every one of the numbers.
    startAndPlay(written, [](MapScene& scene, bool message, bool choice) {
        EXPECT_TRUE(message && choice);
        const SoundState& sound = soundState();
        EXPECT_EQ(savedSoundState().currentBgmId, 0);
        EXPECT_NE(sound.soundManager.bgmHandle, 0);
        EXPECT_EQ(savedSoundState().currentBgsId, 0);
        EXPECT_NE(sound.soundManager.bgsHandle, 0);
        EXPECT_NE(sound.soundManager.soundHandles[2].count(0), 0u) << "the sound effect loaded";
        EXPECT_EQ(scene.panorama.shownNumber, 0);
        EXPECT_NE(scene.panorama.cacheEntry, -1);
        EXPECT_EQ(Player().cellX, 2);
        EXPECT_EQ(Player().cellY, 2);
        EXPECT_EQ(scene.messageWindow.cursorLoaded, 1);
        EXPECT_EQ(scene.messageWindow.cursorFrames, 2);
        EXPECT_EQ(scene.choiceWindow.windowLoaded, 1);
        EXPECT_EQ(scene.choiceWindow.cursorLoaded, 1);
        EXPECT_EQ(scene.messageWindow.renderer.colourTable.size(), 1u);
    });

    for (const SystemNumber& number : kReadSystemNumbers) {
        for (const int32_t value : {INT_MIN, INT_MAX, 1 << 30}) {
            SCOPED_TRACE(testing::Message() << number.name << " = " << value);
            Database system = written;
            ASSERT_TRUE(SetDatabaseNumber(system, number.type, number.data, number.item, value));
            startAndPlay(system, [&](MapScene& /*scene*/, bool message, bool choice) {
                EXPECT_EQ(
                    GetDatabaseNumber(ctx().SystemDatabase, number.type, number.data, number.item),
                    value)
                    << "the game played with the number as its files hold it";
                if (number.type == kStartPlaceType && number.item == 0) {
                    // No map of the list has such a number: the run ends, as for a map file
                    // that cannot be read.
                    EXPECT_EQ(ctx().appState.GameState, -1);
                    EXPECT_TRUE(shellState().RunFailed);
                } else {
                    EXPECT_TRUE(message && choice) << "the frames reach an open message and choice";
                }
            });
        }
    }
}

} // namespace
