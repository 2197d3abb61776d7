// Loading a large game: 200 maps of 200 x 200 tiles with 500 events each through the map loader,
// and the three databases of 100 types x 1,000 records each. The game is written once per run
// into a temporary folder by a child process, so that the memory counters of this process hold
// the loads alone. Files are read from the page cache after the first pass.
//
// Memory counters: rss_before_MB is the resident size when the measurement starts, peak_rss_MB
// the highest resident size while it runs (the kernel's high-water mark, reset just before the
// first timed load), peak_growth_MB the difference. Where the mark cannot be reset,
// peak_growth_MB is left out and peak_rss_MB is the peak of the whole run.
//
// Load rates are in MB of file per second. For the databases, heap_peak_per_file_byte is the heap
// that one load of the three databases needs at its peak (the file buffer included) divided by
// the size of their files, heap_held_per_file_byte what stays held after the load, and
// allocations_per_load the operator new calls of one load.

#include "app/context.h"
#include "app/start/locate_game_data.h"
#include "counting_allocator.h"
#include "data/archive/file_layer.h"
#include "data/data_file_reader.h"
#include "data/database_files.h"
#include "data/map_file.h"
#include "platform/os/message_box.h"
#include "smoke_run.h"
#include "writer/database_writer.h"
#include "writer/map_file_writer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A smoke run writes a small game of the same kind.
const auto MapCount = static_cast<int32_t>(MeasuredOrSmoke(200, 3));
constexpr int32_t MapSize = 200;
constexpr int32_t EventsPerMap = 500;
constexpr int32_t TypesPerDatabase = 100;
const auto RecordsPerType = static_cast<int32_t>(MeasuredOrSmoke(1000, 10));
constexpr int32_t NumbersPerRecord = 5;
constexpr int32_t TextsPerRecord = 2;

// Editor-saved files are scrambled and checked; loading pays for both.
constexpr writer::ScrambleOptions EditorScramble = {{0x3B, 0x91, 0x5D}, false, true, -1};

class LoadBenchRandom {
public:
    explicit LoadBenchRandom(uint64_t seed) : state_(seed * 2654435761u + 0x2545F4914F6CDD1Dull) {}
    uint32_t Next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state_ >> 33);
    }
    int32_t Below(int32_t limit) {
        return static_cast<int32_t>(Next() % static_cast<uint32_t>(limit));
    }

private:
    uint64_t state_;
};

// A line of dialogue of 20 to 60 characters, Japanese and ASCII mixed as games have them.
std::string DialogueText(LoadBenchRandom& random) {
    static const char* const words[] = {"こんにちは",  "勇者様",   "この村は", "Hero ",
                                        "the castle ", "北の洞窟", "gold ",    "\\n",
                                        "ありがとう",  "\\v[12] ", "monster ", "宝箱"};
    std::string text;
    const int32_t wordCount = 4 + random.Below(8);
    for (int32_t i = 0; i < wordCount; ++i) {
        text += words[random.Below(static_cast<int32_t>(std::size(words)))];
    }
    return text;
}

using writer::Command;

// A message, then a branch holding a few commands, each list closed by its end command.
std::vector<EventCommand> PageCommands(LoadBenchRandom& random) {
    std::vector<EventCommand> commands;
    commands.push_back(Command({101, 0}, 0, {DialogueText(random)}));
    commands.push_back(Command({111, 1, 1000000 + random.Below(100), random.Below(10), 0}, 0));
    commands.push_back(Command({401, 1}, 0));
    commands.push_back(Command({121, 0, 1000000 + random.Below(100), random.Below(100), 0}, 1));
    if (random.Below(2) == 0) {
        commands.push_back(Command({140, 2, random.Below(40), 100, 100}, 1, {""}));
    }
    commands.push_back(Command({0}, 1));
    commands.push_back(Command({499}, 0));
    commands.push_back(Command({0}, 0));
    return commands;
}

EventPage Page(LoadBenchRandom& random) {
    EventPage page;
    page.graphicNumber = -1;
    page.graphicFile = "CharaChip/[Chara]Villager_" + std::to_string(random.Below(30)) + ".png";
    page.trigger = static_cast<uint8_t>(random.Below(3));
    page.conditionFlags[0] = static_cast<uint8_t>(random.Below(2) == 0 ? 0x11 : 0x20);
    page.conditionLeft[0] = 2000000 + random.Below(100);
    page.conditionRight[0] = 1;
    page.route.commands = {{1, {}, ""}, {2, {}, ""}};
    page.commands = PageCommands(random);
    return page;
}

MapEventData Event(int32_t id, LoadBenchRandom& random) {
    MapEventData event;
    event.id = id;
    event.name = "EV" + std::to_string(id);
    event.x = random.Below(MapSize);
    event.y = random.Below(MapSize);
    event.pages = {Page(random)};
    if (random.Below(2) == 0) {
        event.pages.push_back(Page(random));
    }
    return event;
}

// Ground everywhere, objects on a fifth of the cells, a few roofs on the top layer.
MapData LargeMap(int32_t number) {
    LoadBenchRandom random(static_cast<uint64_t>(number));
    MapData map;
    map.header.name = "Map " + std::to_string(number);
    map.header.tileset = 1 + random.Below(10);
    map.header.width = MapSize;
    map.header.height = MapSize;
    AllocateMapLayers(map);
    for (int32_t x = 0; x < MapSize; ++x) {
        for (int32_t y = 0; y < MapSize; ++y) {
            TileAt(map, 0, x, y) = random.Below(16);
            if (random.Below(5) == 0) {
                TileAt(map, 1, x, y) = 16 + random.Below(200);
            }
            if (random.Below(20) == 0) {
                TileAt(map, 2, x, y) = 216 + random.Below(100);
            }
        }
    }
    for (int32_t id = 0; id < EventsPerMap; ++id) {
        map.events.push_back(Event(id, random));
    }
    return map;
}

std::string MapName(int32_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "MapData/Map%03d.mps", number);
    return name;
}

// Five numbers (stats and prices) and two texts (a name and a description) per record.
Database LargeDatabase(uint64_t seed) {
    LoadBenchRandom random(seed);
    Database database;
    for (int32_t t = 0; t < TypesPerDatabase; ++t) {
        DatabaseTypeData& typeData = database.types.emplace_back();
        DatabaseTypeDefinition& definition = database.definitions.emplace_back();
        typeData.itemCodes.clear();
        definition.itemNames.clear();
        for (int32_t i = 0; i < NumbersPerRecord; ++i) {
            typeData.itemCodes.push_back(1000 + i);
            definition.itemNames.push_back("Value " + std::to_string(i));
        }
        for (int32_t i = 0; i < TextsPerRecord; ++i) {
            typeData.itemCodes.push_back(2000 + i);
            definition.itemNames.push_back(i == 0 ? "Name" : "Description");
        }
        typeData.records = DatabaseRecords(0, NumbersPerRecord, TextsPerRecord);
        definition.dataNames.clear();
        for (int32_t d = 0; d < RecordsPerType; ++d) {
            std::vector<int32_t> numbers;
            for (int32_t i = 0; i < NumbersPerRecord; ++i) {
                numbers.push_back(random.Below(10000));
            }
            const std::string name = "Entry " + std::to_string(t) + "-" + std::to_string(d);
            const std::vector<std::string> texts = {name, DialogueText(random)};
            typeData.records.Append(numbers, texts);
            definition.dataNames.push_back(name);
        }
        definition.typeName = "Type " + std::to_string(t);
        const size_t itemCount = typeData.itemCodes.size();
        definition.itemSettingTexts.assign(itemCount, std::string());
        definition.itemTextLists.assign(itemCount, {});
        definition.itemNumberLists.assign(itemCount, {});
        definition.itemDefaults.assign(itemCount, 0);
    }
    return database;
}

void WriteGame(const fs::path& root) {
    const fs::path data = root / "Data";
    for (int32_t number = 1; number <= MapCount; ++number) {
        writer::MapFileContents contents;
        contents.map = LargeMap(number);
        contents.header = EditorScramble;
        writer::WriteFileBytes(data / MapName(number), writer::WriteMapFile(contents));
    }
    writer::DatabaseFileOptions options;
    options.header = EditorScramble;
    uint64_t seed = 1000;
    for (const char* stem : {SystemDatabaseStem, UserDatabaseStem, VariableDatabaseStem}) {
        writer::WriteDatabaseFiles(data, stem, LargeDatabase(seed++), options);
    }
}

// Writes the game in a child process: what the writer allocates never counts towards this
// process's resident size.
void WriteGameInChild(const fs::path& root) {
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error("cannot start the process that writes the game");
    }
    if (child == 0) {
        int status = 0;
        try {
            WriteGame(root);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "game load bench: %s\n", error.what());
            status = 1;
        }
        std::fflush(stderr);
        ::_exit(status);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the game could not be written");
    }
}

// Dates the game's folders a minute back. A player's game folder was written long before it is
// played; the folder index does not trust a listing taken within a tick of the folder's last
// change and lists it again at each lookup, which a game written just now would measure.
void AgeGameFolders(const fs::path& root) {
    const auto past = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    fs::last_write_time(root, past);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_directory()) {
            fs::last_write_time(entry.path(), past);
        }
    }
}

struct LoadBenchGame {
    LoadBenchGame() {
        std::string pattern = (fs::temp_directory_path() / "zeft-bench-load-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        root = pattern;
        WriteGameInChild(root);
        AgeGameFolders(root);
        for (const auto& entry : fs::directory_iterator(root / "Data" / "MapData")) {
            mapBytes += entry.file_size();
        }
        for (const auto& entry : fs::directory_iterator(root / "Data" / "BasicData")) {
            databaseBytes += entry.file_size();
        }
        std::fprintf(stderr, "game load bench: %d maps %.1f MB, 3 databases %.1f MB\n", MapCount,
                     mapBytes / 1e6, databaseBytes / 1e6);
    }
    ~LoadBenchGame() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    LoadBenchGame(const LoadBenchGame&) = delete;
    LoadBenchGame& operator=(const LoadBenchGame&) = delete;

    fs::path root;
    uintmax_t mapBytes = 0;
    uintmax_t databaseBytes = 0;
};

const LoadBenchGame& TheLoadBenchGame() {
    static const LoadBenchGame game;
    return game;
}

// The runtime's state as start-up leaves it for this game; false after a message box.
bool StartUpOnGame(std::vector<std::string>& boxes) {
    ResetContext();
    platform::SetMessageBoxRecorder([&boxes](const std::string& caption, const std::string& text) {
        boxes.push_back(caption + ": " + text);
    });
    ShellGlobals& shell = ctx().shell;
    shell.ExecutableFolder = TheLoadBenchGame().root.string() + "/";
    shell.DataRoot = shell.ExecutableFolder + shell.DataFolder;
    // Start-up confines every name to the game folder; unconfined, the archive search would list
    // the busy temporary folder above the game at every load.
    if (!ConfineFilesToGameFolder(shell.ExecutableFolder)) {
        boxes.push_back("the bench game folder did not open");
        return false;
    }
    return LocateGameData();
}

std::string FirstBox(const std::vector<std::string>& boxes) {
    return boxes.empty() ? std::string() : ": " + boxes.front();
}

// What start-up set up goes with the row: the next row finds the file layer unconfined.
void ShutDown() {
    platform::SetMessageBoxRecorder({});
    ResetFileLayer();
    ResetContext();
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when it cannot be read.
double StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::strtod(line.c_str() + field.size() + 1, nullptr) * 1024;
        }
    }
    return 0;
}

// Starts the kernel's high-water mark of the resident size afresh at the current size.
bool ResetPeakResidentSize() {
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return static_cast<bool>(clearRefs);
}

class PeakMemory {
public:
    PeakMemory() : reset_(ResetPeakResidentSize()), before_(StatusBytes("VmRSS")) {}
    void Report(benchmark::State& state) const {
        const double peak = StatusBytes("VmHWM");
        state.counters["rss_before_MB"] = before_ / 1e6;
        state.counters["peak_rss_MB"] = peak / 1e6;
        if (reset_) {
            state.counters["peak_growth_MB"] = (peak - before_) / 1e6;
        }
    }

private:
    bool reset_;
    double before_;
};

// Loads every map in turn into one map, as transfers do with the current map.
void BM_LoadAllMaps(benchmark::State& state) {
    std::vector<std::string> boxes;
    if (!StartUpOnGame(boxes)) {
        state.SkipWithError(("start-up failed" + FirstBox(boxes)).c_str());
        ShutDown();
        return;
    }
    std::vector<std::string> names;
    for (int32_t number = 1; number <= MapCount; ++number) {
        names.push_back(MapName(number));
    }
    MapData map;
    const PeakMemory memory;
    for (auto _ : state) {
        for (const std::string& name : names) {
            if (!LoadMapFile(map, name) || map.events.size() != EventsPerMap) {
                state.SkipWithError(("map not loaded whole: " + name).c_str());
                break;
            }
            benchmark::DoNotOptimize(map.events.data());
        }
    }
    memory.Report(state);
    state.SetItemsProcessed(state.iterations() * MapCount);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TheLoadBenchGame().mapBytes));
    state.counters["per_map"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * MapCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    ShutDown();
}
BENCHMARK(BM_LoadAllMaps)->Unit(benchmark::kMillisecond)->Iterations(MeasuredOrSmoke(5, 1));

bool LoadedWhole(const Database& database) {
    if (database.types.size() != TypesPerDatabase) {
        return false;
    }
    for (const DatabaseTypeData& typeData : database.types) {
        if (typeData.records.size() < static_cast<size_t>(RecordsPerType)) {
            return false;
        }
    }
    return true;
}

// One load into empty databases, with the heap counted.
void ReportDatabaseHeap(benchmark::State& state) {
    Context& context = ctx();
    context.SystemDatabase = Database();
    context.UserDatabase = Database();
    context.VariableDatabase = Database();
    ResetHeapPeak();
    const HeapCounts before = ReadHeapCounts();
    LoadDatabases(false);
    const HeapCounts after = ReadHeapCounts();
    const auto fileBytes = static_cast<double>(TheLoadBenchGame().databaseBytes);
    state.counters["heap_peak_per_file_byte"] =
        static_cast<double>(after.peak - before.current) / fileBytes;
    state.counters["heap_held_per_file_byte"] =
        (static_cast<double>(after.current) - static_cast<double>(before.current)) / fileBytes;
    state.counters["allocations_per_load"] =
        static_cast<double>(after.allocations - before.allocations);
}

void BM_LoadDatabases(benchmark::State& state) {
    std::vector<std::string> boxes;
    if (!StartUpOnGame(boxes)) {
        state.SkipWithError(("start-up failed" + FirstBox(boxes)).c_str());
        ShutDown();
        return;
    }
    const PeakMemory memory;
    for (auto _ : state) {
        LoadDatabases(false);
        const Context& context = ctx();
        if (!boxes.empty() || !LoadedWhole(context.SystemDatabase) ||
            !LoadedWhole(context.UserDatabase) || !LoadedWhole(context.VariableDatabase)) {
            state.SkipWithError(("databases not loaded whole" + FirstBox(boxes)).c_str());
            break;
        }
    }
    memory.Report(state);
    state.SetItemsProcessed(state.iterations() * 3 * TypesPerDatabase * RecordsPerType);
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * TheLoadBenchGame().databaseBytes));
    ReportDatabaseHeap(state);
    ShutDown();
}
BENCHMARK(BM_LoadDatabases)->Unit(benchmark::kMillisecond)->Iterations(MeasuredOrSmoke(10, 1));

// The descrambler with its three passes and the check sum, on a body of 8 MB in memory.
void BM_DescrambleBody(benchmark::State& state) {
    std::vector<uint8_t> body(size_t{8} << 20, 0x5A);
    const uint8_t seeds[3] = {0x3B, 0x91, 0x5D};
    uint8_t check = 0;
    const auto end = static_cast<int32_t>(body.size());
    for (auto _ : state) {
        ScrambleData(body, 0, end, 3, seeds, -1, &check, "unused");
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_DescrambleBody)->Unit(benchmark::kMillisecond);

// One scrambled data file of 200 MB read whole from the page cache, descrambled and checked: what
// a loader pays for a large file before it parses a field.
void BM_ReadLargeDataFile(benchmark::State& state) {
    const size_t bodyBytes = size_t{MeasuredOrSmoke(200u, 2u)} << 20;
    const fs::path folder =
        fs::temp_directory_path() / ("zeft-bench-large-" + std::to_string(::getpid()));
    const std::string path = (folder / "Large.dat").string();
    {
        std::vector<uint8_t> body(bodyBytes);
        for (size_t i = 0; i < body.size(); ++i) {
            body[i] = static_cast<uint8_t>(i * 131 + (i >> 13));
        }
        writer::WriteFileBytes(
            path, writer::WriteScrambledFile(ScrambledHeaderKind::Database, body, EditorScramble));
    }
    ResetContext();
    for (auto _ : state) {
        if (!ReadDataFile(path)) {
            state.SkipWithError("the file was not read");
            break;
        }
        const ScrambledHeader header = BeginScrambledBody(ScrambledHeaderKind::Database, path);
        SeekDataFile(RemainingDataFileBytes() + ScrambledBodyLayout(header.kind).headerLength);
        CheckScrambledBody(header, path);
        FreeDataFile();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bodyBytes));
    ShutDown();
    fs::remove_all(folder);
}
BENCHMARK(BM_ReadLargeDataFile)->Unit(benchmark::kMillisecond)->Iterations(MeasuredOrSmoke(10, 1));

} // namespace
