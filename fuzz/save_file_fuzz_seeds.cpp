// zeft-save-fuzz-seeds DIR: writes into DIR a save that the game itself writes, with the title
// of the save target's game ("ABC"), from a game in play: a drawn map with walking events, self,
// normal, spare and string variables, a party, pictures of every kind and a Variable database of
// records. The body is stored plain, since the target clears the seed bytes.

#include "data/archive/file_layer.h"
#include "data/data_file_reader.h"
#include "data/database_files.h"
#include "data/game_data.h"
#include "data/map_file.h"
#include "game/running_game.h"
#include "map/map_state.h"
#include "picture/picture_list.h"
#include "picture/picture_state.h"
#include "picture/picture_text.h"
#include "save/save_loader.h"
#include "save/save_manager.h"
#include "save/save_state.h"
#include "save/save_writer.h"
#include "shell/shell_state.h"
#include "variables/variables_state.h"
#include "writer/database_writer.h"
#include "writer/scrambled_file_writer.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Matches the title the save target gives its own game in texts[0], so the seed reads as a save of
// that same game.
constexpr const char* kTitle = "ABC";
constexpr int32_t kSlot = 1;
// With slot 1 this base name puts the save at Save/SaveData01.sav, the file WriteGameSave reads
// back and the same name the target writes its input to.
constexpr const char* kBaseName = "Save/SaveData";

// A game folder like the target's: the title and an empty Variable database definition.
fs::path MakeGameFolder() {
    // mkdtemp fills in the trailing XXXXXX in place, hence the writable pattern.data(); if it
    // fails, the throw reaches main while the folder path is still empty, so there is nothing to
    // remove.
    std::string pattern = (fs::temp_directory_path() / "zeft-save-seeds-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no temporary folder");
    }
    const fs::path folder(pattern);
    // The trailing slash is needed because DataRoot and the save paths are built by appending to
    // this string.
    shellState().shell.ExecutableFolder = folder.string() + "/";
    shellState().shell.DataRoot = shellState().shell.ExecutableFolder + "Data/";
    writer::WriteDatabaseFiles(folder / "Data", VariableDatabaseStem, Database());
    ConfineFilesToGameFolder(shellState().shell.ExecutableFolder);
    // The texts are sized to 13 first so that index 0 exists before the title is written into it.
    gameData().basicSettings.texts.assign(13, "");
    gameData().basicSettings.texts[0] = kTitle;
    return folder;
}

// Fills a character from n so that each one differs: n = 2 gives cell (2, 4) and direction 2 + 2 *
// (2 % 4) = 6, while n = 7 gives cell (7, 14) and direction 8, so directions cycle through 2, 4, 6
// and 8.
void WalkOnARoute(Game_Character& character, int32_t n) {
    character.cellX = n;
    character.cellY = 2 * n;
    character.direction = static_cast<int16_t>(2 + 2 * (n % 4));
    character.SetCharacterGraphic("CharaChip/Walker" + std::to_string(n) + ".png");
    character.SetOverlayGraphic("CharaChip/Hat.png", 2);
    character.forcedRouteActive = 1;
    character.activeRoute.options = {1, 0, 3, 3, 3, 2};
    for (uint8_t code = 1; code <= 6; ++code) {
        // Six commands with codes 1 to 6, each taking n and its own code as arguments; only code 3
        // carries a text.
        character.activeRoute.commands.push_back({code, {n, code}, code == 3 ? "say" : ""});
    }
    character.suspendedRoute.commands.push_back({9, {}, ""});
    character.savedValues = {n, -n, 1000 * n};
    character.blinkPeriod = 30;
    character.opacityShiftLeft = 4;
}

// A 10 x 8 map: ground on the lowest layer, a few upper tiles, six events on routes.
void PlayOnAMap() {
    GameMap& map = mapState().gameMap;
    map.CurrentMapId = 3;
    map.CameraX = 128;
    map.CameraY = 64;
    // The width and height must be set before AllocateMapLayers, which sizes the layers for the
    // map.
    map.data.header.width = 10;
    map.data.header.height = 8;
    AllocateMapLayers(map.data);
    // The loop is bounded by layer 0's size but also writes layers 1 and 2 at the same index, so
    // it relies on the three layers being allocated at equal sizes.
    for (size_t cell = 0; cell < map.data.layers[0].size(); ++cell) {
        // Ground tiles cycle through 1000 to 1006; layer 1 gets 1200 on every ninth cell (0, 9,
        // 18, …) and layer 2 gets 100003 on every thirteenth.
        map.data.layers[0][cell] = static_cast<int32_t>(1000 + cell % 7);
        map.data.layers[1][cell] = cell % 9 == 0 ? 1200 : 0;
        map.data.layers[2][cell] = cell % 13 == 0 ? 100003 : 0;
    }
    map.baseSheetName = "MapChip/Base.png";
    map.autotileNames[0] = "MapChip/Water.png";
    map.attributeTable = {0, 0x110, 0x20F, 0x1000};
    map.events.resize(6);
    // Event i gets characterId i and a route built with n = i, so the six events hold distinct
    // positions and graphics.
    for (size_t i = 0; i < map.events.size(); ++i) {
        map.events[i].characterId = static_cast<int32_t>(i);
        WalkOnARoute(map.events[i], static_cast<int32_t>(i));
    }
    map.zoom.targetPercent = 150;
    map.zoom.duration = 20;
    map.zoom.remaining = 5;

    Game_Player& player = mapState().player;
    // The player uses n = 7, so its values differ from those of every event (0 to 5).
    WalkOnARoute(player, 7);
    for (size_t i = 0; i < player.partyMembers.size(); ++i) {
        player.partyMembers[i].SetCharacterGraphic("CharaChip/Member" + std::to_string(i) + ".png");
    }
    // The follow and slide histories are filled so that the save writes lists that are not empty.
    player.followHistory = {2, 2, 4, 6, 8};
    player.slideHistoryX = {1, 2};
    player.slideHistoryY = {3, 4};
}

void KeepVariables() {
    VariableStore& store = variablesState().variableStore;
    // Only the fourth map entry holds values: two events, the first with three values and the
    // second with ten.
    store.mapEventSelfVariables = {{}, {}, {}, {{1, 2, 3}, {}, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13}}};
    store.variableGroups[0].resize(20);
    for (size_t n = 0; n < store.variableGroups[0].size(); ++n) {
        // Group 0 holds 0, 37, 74, …, up to 19 * 37 = 703.
        store.variableGroups[0][n] = static_cast<int32_t>(n * 37);
    }
    store.variableGroups[1] = {7, -7};
    store.stringVariables = {"Hero", "The gate opens at dawn.", "", "Inn"};
    // Two common events with 100 numbers each, all zero in one and all five in the other; their
    // text lists have five entries each.
    store.commonSelfNumbers = {std::vector<int32_t>(100, 0), std::vector<int32_t>(100, 5)};
    store.commonSelfTexts = {{"", "", "", "", ""}, {"a", "b", "", "", "e"}};
}

void KeepState() {
    ActiveGameState& state = runningGame().activeGameState;
    state.time.PlayTimeSeconds = 3600;
    state.party.PartyTexts = {"Hero", "Mage"};
    state.party.MemberAddOnGraphics = {1, 2, -1, -1, -1};
    state.message.MessagePrefix = "[";
    state.message.MessageSuffix = "]";
    state.Sound.bgmFileName = "BGM/Town.ogg";
    state.Sound.bgsFileName = "BGS/Rain.ogg";
    state.parallax.PanoramaFile = "Picture/Sky.png";
    state.parallax.FogFile = "Fog/Mist.png";
    state.Texts345 = {"three", "four", "five"};
    state.Text6 = "six";
    state.fonts.FontSlotNames = {"", "Serif", "", "", ""};
    state.screen.FilterOn = 1;
    // The filter is switched on with only the end hue of stage 0 set.
    state.screen.FilterStages[0].endHue = 30;
}

// x is 40.5 times the picture number, e.g. 40.5 for picture 1 and 121.5 for picture 3.
Picture ImagePicture(int32_t number, const std::string& fileName) {
    Picture picture;
    picture.number = number;
    picture.fileName = fileName;
    picture.x = 40.5 * number;
    picture.y = 12;
    picture.opacity = 255;
    return picture;
}

// An image with filters and a cut-out, a text, a window frame, a shape, a capture, a picture
// without a file and one saved as erased.
void ShowPictures() {
    std::vector<Picture>& pictures = pictureState().pictureList.pictures;
    Picture filtered = ImagePicture(1, "Picture/Face.png");
    filtered.divisionsX = 2;
    filtered.divisionsY = 3;
    // Two filters, the second given only one value.
    filtered.filters = {{1, 20, 30, 40, 10}, {3}};
    filtered.hasCutOut = 1;
    filtered.cutWidth = 16;
    filtered.cutHeight = 8;
    pictures.push_back(filtered);

    Picture text = ImagePicture(2, "");
    text.isText = true;
    // The string is split because "\x05B" would be read as the single hex escape \x05B; this way B
    // stays a separate letter after the three control bytes.
    SetPictureText(text.textRenderer, std::string("A\x01\x02\x05") + "B");
    pictures.push_back(text);

    Picture window = ImagePicture(3, "System/Frame.png");
    window.isWindow = true;
    window.divisionsX = 120;
    window.divisionsY = 40;
    pictures.push_back(window);

    Picture shape = ImagePicture(4, "<SQUARE>");
    shape.isWindow = true;
    pictures.push_back(shape);

    Picture capture = ImagePicture(5, "<SCREENSHOT>");
    capture.captureKind = 2;
    pictures.push_back(capture);

    // Picture 6 has an empty file name and no kind flag set.
    pictures.push_back(ImagePicture(6, ""));

    Picture erased = ImagePicture(7, "Picture/Gone.png");
    erased.erased = true;
    pictures.push_back(erased);
    // Runs once, after the last push_back, so the index covers all seven pictures.
    RebuildPictureIndex(pictureState().pictureList);
}

// Three types of eight records, each with three numbers and two texts.
void KeepVariableDatabase() {
    Database& database = gameData().VariableDatabase;
    // The definitions are resized to match the three types, so each type has a definition entry.
    database.types.assign(3, DatabaseTypeData());
    database.definitions.resize(3);
    for (DatabaseTypeData& type : database.types) {
        // Five item codes: three in the 1000s and two in the 2000s, the same split as the three
        // numbers and two texts of each record.
        type.itemCodes = {1000, 1001, 1002, 2000, 2001};
        type.records = DatabaseRecords(0, 3, 2);
        for (int32_t record = 0; record < 8; ++record) {
            // Record 4, for example, holds 4, 40 and -4, along with "Potion 4".
            const int32_t numbers[] = {record, record * 10, -record};
            const std::string texts[] = {"Potion " + std::to_string(record), "Heals a little."};
            type.records.Append(numbers, texts);
        }
    }
}

// A file that cannot be opened yields an empty vector, which PlainSave rejects as not written
// whole.
std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The written save with its body descrambled and its seeds cleared, as the target reads it.
std::vector<uint8_t> PlainSave(const fs::path& saved) {
    std::vector<uint8_t> file = ReadFile(saved);
    if (file.size() <= static_cast<size_t>(SaveHeaderLength)) {
        throw std::runtime_error("the save was not written whole");
    }
    // The seeds must be copied out before they are zeroed, because ScrambleData needs the original
    // values to turn the body after SaveHeaderLength back into plain bytes.
    std::array<uint8_t, 3> seeds{};
    for (size_t i = 0; i < seeds.size(); ++i) {
        seeds[i] = file[static_cast<size_t>(SaveSeedOffsets[i])];
        file[static_cast<size_t>(SaveSeedOffsets[i])] = 0;
    }
    ScrambleData(file, SaveHeaderLength, static_cast<int32_t>(file.size()), 3, seeds.data(), 0,
                 nullptr, saved.string());
    return file;
}

void WriteGameSave(const fs::path& corpus, const fs::path& game) {
    // The game state is built completely before SaveGame so that the save holds all of it.
    PlayOnAMap();
    KeepVariables();
    KeepState();
    ShowPictures();
    KeepVariableDatabase();
    if (!SaveGame(kSlot, kBaseName)) {
        throw std::runtime_error("the game could not save");
    }
    const fs::path slot = game / "Save" / "SaveData01.sav";
    const std::vector<uint8_t> plain = PlainSave(slot);
    // A seed that the loader refuses would reach little beyond its first check.
    writer::WriteFileBytes(slot, plain);
    // Resets the manager before loading, as the target does before each input, so the check load
    // starts from a fresh state.
    saveState().saveManager = SaveManager();
    // Loading the rewritten plain file confirms the loader accepts a save with zeroed seeds; only
    // then is the seed written into the corpus.
    if (!LoadSaveFile(kSlot, false, false, kBaseName)) {
        throw std::runtime_error("the game's own save does not load");
    }
    writer::WriteFileBytes(corpus / "save_written_by_the_game", plain);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeft-save-fuzz-seeds DIR\n");
        return 2;
    }
    // The status is kept rather than returned directly, so the temporary game folder is removed
    // whether the save succeeded or not.
    int status = 0;
    fs::path game;
    try {
        game = MakeGameFolder();
        WriteGameSave(argv[1], game);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zeft-save-fuzz-seeds: %s\n", error.what());
        status = 1;
    }
    std::error_code ignored;
    // game stays empty if MakeGameFolder threw; the error_code overload lets remove_all fail
    // without throwing.
    if (!game.empty()) {
        fs::remove_all(game, ignored);
    }
    return status;
}
