#include "databases.h"

#include "data/database_files.h"
#include "demo_message.h"
#include "demo_sound.h"
#include "demo_title.h"
#include "writer/database_writer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int32_t kNumber = 1;
constexpr int32_t kText = 2;

struct DemoItem {
    std::string name;
    int32_t kind;
    int32_t defaultValue = 0;
};

// Appends a type without records.
void AddType(Database& database, const std::string& name, const std::vector<DemoItem>& items) {
    DatabaseTypeData& typeData = database.types.emplace_back();
    DatabaseTypeDefinition& definition = database.definitions.emplace_back();
    typeData.itemCodes.clear();
    definition.typeName = name;
    definition.dataNames.clear();
    definition.itemNames.clear();
    definition.itemDefaults.clear();
    int32_t numberCode = 1000;
    int32_t textCode = 2000;
    for (const DemoItem& item : items) {
        typeData.itemCodes.push_back(item.kind == kNumber ? numberCode++ : textCode++);
        definition.itemNames.push_back(item.name);
        definition.itemDefaults.push_back(item.defaultValue);
    }
    const auto numbers = static_cast<size_t>(std::ranges::count_if(
        typeData.itemCodes, [](int32_t code) { return IsNumberItemCode(code); }));
    typeData.records = DatabaseRecords(0, numbers, typeData.itemCodes.size() - numbers);
    definition.itemSettingTexts.assign(items.size(), std::string());
    definition.itemTextLists.assign(items.size(), {});
    definition.itemNumberLists.assign(items.size(), {});
}

// Appends a record to the last type: its numbers and texts in item order of each kind.
void AddRecord(Database& database, const std::string& name, std::vector<int32_t> numbers,
               std::vector<std::string> texts) {
    database.types.back().records.Append(numbers, texts);
    database.definitions.back().dataNames.push_back(name);
}

Database DemoSystemDatabase(bool withTitle) {
    Database database;
    AddType(database, "Maps",
            {{"Map file", kText},
             {"Music", kNumber, -1},
             {"Background sound", kNumber, -1},
             {"Loop", kNumber},
             {"Panorama", kNumber, -1},
             {"Music file", kText},
             {"Background sound file", kText},
             {"Panorama file", kText}});
    // The field plays its theme with the water's sound; the cave its MIDI song with the wind.
    AddRecord(database, "Demo Field", {DemoFieldMusic, DemoWaterSound, 0, -1},
              {"MapData/Map001.mps", "", "", ""});
    // The cave shows the night sky around it, drifting slowly and following the camera by half.
    AddRecord(database, "Demo Cave", {DemoCaveMusic, DemoCaveSound, 0, -3},
              {"MapData/Map002.mps", "", "", "Picture/Sky.png\n2\n1\n2"});
    // The title's map plays the title's theme and no background sound.
    AddRecord(database, "Demo Title", {DemoTitleMusic, -1, 0, -1},
              {"MapData/Map003.mps", "", "", ""});
    for (const char* list : {"Music", "Background sounds", "Sound effects"}) {
        AddType(database, list,
                {{"File", kText},
                 {"Volume", kNumber, 100},
                 {"Speed", kNumber, 100},
                 {"Loop start", kNumber}});
    }
    AddDemoSoundRecords(database);
    for (int type = 4; type <= 6; ++type) {
        AddType(database, "Unused " + std::to_string(type), {{"Name", kText}});
    }
    AddType(database, "Places", {{"Map", kNumber}, {"X", kNumber}, {"Y", kNumber}});
    // Below the sign in the middle of the demo field; with the title, the title's map.
    AddRecord(database, "Start", {withTitle ? 2 : 0, 10, 8}, {});
    AddType(database, "Unused 8", {{"Name", kText}});
    // Characters draw the add-on graphic their first add-on byte names (0 for all): none.
    AddType(database, "Add-on graphics", {{"File", kText}});
    AddRecord(database, "None", {}, {""});
    // The window images: the message window's key-wait arrow, the choice window's frame and the
    // choice cursor. Then types the demo leaves empty.
    AddType(database, "Window images", {{"File", kText}, {"Frames", kNumber}});
    for (const DemoWindowImage& image : DemoWindowImages) {
        AddRecord(database, image.name, {image.frames}, {image.file});
    }
    AddType(database, "Unused 11", {{"Name", kText}});
    // The colour rows that texts draw with ('\c[n]'): row 0 is the ordinary text colour.
    AddType(database, "Text colours", {{"Red", kNumber}, {"Green", kNumber}, {"Blue", kNumber}});
    AddRecord(database, "White", {255, 255, 255}, {});
    AddRecord(database, "Yellow", {255, 224, 96}, {});
    AddRecord(database, "Sky", {128, 192, 255}, {});
    const uint8_t(&grey)[3] = DemoTitleLayout::GreyedColour;
    AddRecord(database, "Greyed", {grey[0], grey[1], grey[2]}, {});
    AddType(database, "Unused 13", {{"Name", kText}});
    // The normal variables (one per record) and the first spare group, empty: a database of 16
    // types or more gives the variable groups their sizes.
    AddType(database, "Variables", {{"Value", kNumber}});
    AddRecord(database, "Doors passed", {0}, {});
    AddRecord(database, "Fortune answer", {0}, {});
    // Variables 2 to 9 are free, but for the scribe's; the title uses 10 to 14, the menu 15 and
    // 16, the cut-in 17.
    for (int i = 2; i <= 9; ++i) {
        AddRecord(database, "Free " + std::to_string(i), {0}, {});
    }
    for (const char* name : {"Title choice", "Title cursor", "Title key", "Title save",
                             "Title step", "Menu open", "Menu key", "Cut-in seen"}) {
        AddRecord(database, name, {0}, {});
    }
    AddType(database, "Spare variables 1", {{"Value", kNumber}});
    return database;
}

Database DemoUserDatabase() {
    Database database;
    AddType(database, "Items", {{"Name", kText}, {"Price", kNumber}, {"Description", kText}});
    AddRecord(database, "Potion", {50}, {"Potion", "Restores 50 HP."});
    AddRecord(database, "Ether", {120}, {"Ether", "Restores 20 MP."});
    return database;
}

Database DemoVariableDatabase() {
    Database database;
    AddType(database, "Party", {{"Name", kText}, {"Level", kNumber, 1}, {"HP", kNumber, 100}});
    AddRecord(database, "Hero", {1, 100}, {"Hero"});
    return database;
}

} // namespace

void WriteDemoDatabases(const std::filesystem::path& dataFolder, bool withTitle) {
    writer::WriteDatabaseFiles(dataFolder, SystemDatabaseStem, DemoSystemDatabase(withTitle));
    // The editor scrambles its files; one database shows that path too.
    writer::DatabaseFileOptions scrambled;
    scrambled.header = {{0x3A, 0x11, 0x5C}, false, true, -1};
    writer::WriteDatabaseFiles(dataFolder, UserDatabaseStem, DemoUserDatabase(), scrambled);
    writer::WriteDatabaseFiles(dataFolder, VariableDatabaseStem, DemoVariableDatabase());
}
