// Archive read throughput: every file of a game of about 100 MB read through the file layer from
// a DXA archive on disk, from the same archive pre-loaded into memory as start-up pre-loads it,
// from plain files on disk, and, for scale, a plain memory copy of the same bytes. The game is
// written once per run into a temporary folder; disk reads come from the page cache after the
// first pass. A second, smaller game holds the same image, sound and text files four times, once
// per coding, so that each coding is read on its own, beside plain reads of the same files.

#include "app/start/locate_game_data.h"
#include "data/archive/archive_cache.h"
#include "data/archive/archive_switches.h"
#include "data/archive/file_layer.h"
#include "data/archive/stream_table.h"
#include "game_like_data.h"
#include "reference_timing.h"
#include "smoke_run.h"
#include "writer/dxa_writer.h"
#include "writer/scrambled_file_writer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using writer::DxaCoding;

// A smoke run writes a small game of the same kinds.
const size_t GameBytes = MeasuredOrSmoke(size_t{100} << 20, size_t{4} << 20);
constexpr size_t SmallestFile = size_t{1} << 10;
constexpr size_t LargestFile = size_t{4} << 20;

class Random {
public:
    uint32_t Next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state_ >> 33);
    }
    double Unit() { return Next() / 2147483648.0; }

private:
    uint64_t state_ = 0x2545F4914F6CDD1Dull;
};

// Text such as event scripts and CSV files: words of a small vocabulary with numbers between them.
std::vector<uint8_t> TextBytes(size_t size, Random& random) {
    static const char* const words[] = {
        "Hero ",     "the ",        "map ",     "event ", "picture ", "sound ", "item, ", "switch ",
        "variable ", "message\r\n", "monster ", "gold ",  "village ", "door ",  "chest "};
    std::string text;
    while (text.size() < size) {
        text += words[random.Next() % std::size(words)];
        if (random.Next() % 4 == 0) {
            text += std::to_string(random.Next() % 10000) + ",";
        }
    }
    return std::vector<uint8_t>(text.begin(), text.begin() + static_cast<ptrdiff_t>(size));
}

// Binary records such as map layers and databases: 16-byte records with small changing fields.
std::vector<uint8_t> RecordBytes(size_t size, Random& random) {
    std::vector<uint8_t> bytes(size);
    uint32_t chip = 0;
    for (size_t i = 0; i < size; i += 4) {
        if (random.Next() % 8 == 0) {
            chip = random.Next() % 96;
        }
        const uint32_t value = (i % 16 == 0) ? static_cast<uint32_t>(i / 16) : chip;
        std::memcpy(bytes.data() + i, &value, std::min<size_t>(4, size - i));
    }
    return bytes;
}

// Already compressed media such as images and sounds.
std::vector<uint8_t> NoiseBytes(size_t size, Random& random) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes) {
        byte = static_cast<uint8_t>(random.Next() >> 7);
    }
    return bytes;
}

struct BenchFile {
    std::string path;
    std::vector<uint8_t> contents;
    DxaCoding coding = DxaCoding::Stored;
};

// A file size between 1 KiB and 4 MiB, evenly spread over the orders of magnitude.
size_t FileSize(Random& random) {
    const double ratio = static_cast<double>(LargestFile) / SmallestFile;
    return static_cast<size_t>(SmallestFile * std::pow(ratio, random.Unit()));
}

// Media are mostly stored as they are; the rest take the codings in turn.
std::vector<BenchFile> MakeFiles() {
    Random random;
    std::vector<BenchFile> files;
    size_t total = 0;
    for (size_t n = 0; total < GameBytes; ++n) {
        BenchFile file;
        const size_t size = FileSize(random);
        const std::string number = std::to_string(n);
        switch (n % 4) {
        case 0:
            file.path = "Picture/Picture" + number + ".png";
            file.contents = NoiseBytes(size, random);
            file.coding = n % 16 == 0 ? DxaCoding::Huffman : DxaCoding::Stored;
            break;
        case 1:
            file.path = "Sound/Sound" + number + ".ogg";
            file.contents = NoiseBytes(size, random);
            break;
        case 2:
            file.path = "MapData/Map" + number + ".mps";
            file.contents = RecordBytes(size, random);
            file.coding = n % 8 == 2 ? DxaCoding::Lz : DxaCoding::LzHuffman;
            break;
        default:
            file.path = "Text/Text" + number + ".txt";
            file.contents = TextBytes(size, random);
            file.coding = n % 8 == 3 ? DxaCoding::Huffman : DxaCoding::Lz;
            break;
        }
        total += file.contents.size();
        files.push_back(std::move(file));
    }
    return files;
}

const char* CodingName(DxaCoding coding) {
    switch (coding) {
    case DxaCoding::Stored:
        return "stored";
    case DxaCoding::Lz:
        return "LZ";
    case DxaCoding::Huffman:
        return "Huffman";
    default:
        return "LZ+Huffman";
    }
}

// The game twice: packed into "archive/Data.zeft" and as plain files below "plain/Data/".
struct BenchGame {
    BenchGame() {
        std::string pattern = (fs::temp_directory_path() / "zeft-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        root = pattern;
        files = MakeFiles();
        std::vector<writer::DxaEntry> entries;
        std::map<std::string, size_t> bytesByCoding;
        for (const BenchFile& file : files) {
            totalBytes += file.contents.size();
            bytesByCoding[CodingName(file.coding)] += file.contents.size();
            writer::WriteFileBytes(root / "plain" / "Data" / file.path, file.contents);
            entries.push_back({file.path, file.contents, file.coding});
        }
        writer::DxaOptions options;
        options.keyText = ArchiveKeyTextClass10;
        const std::vector<uint8_t> archive = writer::WriteDxaArchive(entries, options);
        writer::WriteFileBytes(root / "archive" / "Data.zeft", archive);
        std::fprintf(stderr, "archive bench: %zu files, %.1f MB, archive %.1f MB;", files.size(),
                     totalBytes / 1e6, archive.size() / 1e6);
        for (const auto& [coding, bytes] : bytesByCoding) {
            std::fprintf(stderr, " %s %.1f MB", coding.c_str(), bytes / 1e6);
        }
        std::fprintf(stderr, "\n");
    }
    ~BenchGame() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    std::string ArchiveGame() const { return (root / "archive").string() + "/"; }
    std::string PlainGame() const { return (root / "plain").string() + "/"; }

    fs::path root;
    std::vector<BenchFile> files;
    size_t totalBytes = 0;
};

const BenchGame& Game() {
    static const BenchGame game;
    return game;
}

// The file layer as start-up leaves it for a game whose data is one archive of class 10.
// Start-up confines every name to the game folder; so do the benchmarks, each to its own game.
void SetUpFileLayerAsStartUp(const std::string& gameFolder) {
    ResetFileLayer();
    if (!ConfineFilesToGameFolder(gameFolder)) {
        throw std::runtime_error("the bench game folder did not open");
    }
    EnableArchiveLookup(true);
    SetArchiveExtension("zeft");
    SetArchiveKeyText(ArchiveKeyTextClass10);
    SetArchiveLookupOrder(0);
}

// Opens, sizes, reads and closes every file of the game as the data loaders do.
size_t ReadEveryFile(const std::string& gameFolder, std::vector<uint8_t>& buffer) {
    size_t read = 0;
    for (const BenchFile& file : Game().files) {
        const int32_t handle = OpenReadFile(gameFolder + "Data/" + file.path);
        const int64_t size = ReadFileSizeByHandle(handle);
        read +=
            ReadFileData(buffer.data(), static_cast<size_t>(std::max<int64_t>(size, 0)), handle);
        DeleteHandle(handle);
    }
    return read;
}

void MeasureFileLayer(benchmark::State& state, const std::string& gameFolder) {
    const BenchGame& game = Game();
    std::vector<uint8_t> buffer(LargestFile);
    for (auto _ : state) {
        const size_t read = ReadEveryFile(gameFolder, buffer);
        if (read != game.totalBytes) {
            state.SkipWithError("a file did not read whole");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * game.totalBytes));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * game.files.size()));
}

void BM_ReadArchiveFromDisk(benchmark::State& state) {
    SetUpFileLayerAsStartUp(Game().ArchiveGame());
    MeasureFileLayer(state, Game().ArchiveGame());
    ResetFileLayer();
}
BENCHMARK(BM_ReadArchiveFromDisk)->Unit(benchmark::kMillisecond);

void BM_ReadArchivePreloaded(benchmark::State& state) {
    SetUpFileLayerAsStartUp(Game().ArchiveGame());
    if (PreloadArchive(Game().ArchiveGame() + "Data.zeft", false) != 0) {
        state.SkipWithError("the archive did not pre-load");
        return;
    }
    MeasureFileLayer(state, Game().ArchiveGame());
    ResetFileLayer();
}
BENCHMARK(BM_ReadArchivePreloaded)->Unit(benchmark::kMillisecond);

void BM_ReadPlainFiles(benchmark::State& state) {
    SetUpFileLayerAsStartUp(Game().PlainGame());
    MeasureFileLayer(state, Game().PlainGame());
    ResetFileLayer();
}
BENCHMARK(BM_ReadPlainFiles)->Unit(benchmark::kMillisecond);

void BM_CopyInMemory(benchmark::State& state) {
    const BenchGame& game = Game();
    std::vector<uint8_t> buffer(LargestFile);
    // The buffer escapes, so that the copies into it cannot be left out.
    benchmark::DoNotOptimize(buffer.data());
    for (auto _ : state) {
        for (const BenchFile& file : game.files) {
            std::memcpy(buffer.data(), file.contents.data(), file.contents.size());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * game.totalBytes));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * game.files.size()));
}
BENCHMARK(BM_CopyInMemory)->Unit(benchmark::kMillisecond);

// The files of the per-coding game: eight of each kind, 1 MB each.
const size_t KindFileBytes = MeasuredOrSmoke(size_t{1} << 20, size_t{64} << 10);
const int FilesPerKind = MeasuredOrSmoke(8, 1);
constexpr DxaCoding Codings[] = {DxaCoding::Stored, DxaCoding::Lz, DxaCoding::Huffman,
                                 DxaCoding::LzHuffman};

// The per-coding game: "<coding>/Data.zeft" for each coding and "plain/Data/" with the files.
struct CodingGame {
    CodingGame() {
        std::string pattern = (fs::temp_directory_path() / "zeft-bench-coding-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        root = pattern;
        for (GameDataKind kind : GameDataKinds) {
            for (int n = 0; n < FilesPerKind; ++n) {
                BenchFile file;
                file.path = std::string(GameDataKindName(kind)) + "/File" + std::to_string(n);
                file.contents = MakeGameData(kind, KindFileBytes, static_cast<uint64_t>(n));
                writer::WriteFileBytes(root / "plain" / "Data" / file.path, file.contents);
                totalBytes += file.contents.size();
                files.push_back(std::move(file));
            }
        }
        for (DxaCoding coding : Codings) {
            std::vector<writer::DxaEntry> entries;
            for (const BenchFile& file : files) {
                entries.push_back({file.path, file.contents, coding});
            }
            writer::DxaOptions options;
            options.keyText = ArchiveKeyTextClass10;
            writer::WriteFileBytes(root / CodingName(coding) / "Data.zeft",
                                   writer::WriteDxaArchive(entries, options));
        }
    }
    ~CodingGame() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    CodingGame(const CodingGame&) = delete;
    CodingGame& operator=(const CodingGame&) = delete;

    std::string Folder(const char* name) const { return (root / name).string() + "/"; }

    fs::path root;
    std::vector<BenchFile> files;
    size_t totalBytes = 0;
};

const CodingGame& TheCodingGame() {
    static const CodingGame game;
    return game;
}

size_t ReadCodingGameFiles(const std::string& gameFolder, std::vector<uint8_t>& buffer) {
    size_t read = 0;
    for (const BenchFile& file : TheCodingGame().files) {
        const int32_t handle = OpenReadFile(gameFolder + "Data/" + file.path);
        const int64_t size = ReadFileSizeByHandle(handle);
        read +=
            ReadFileData(buffer.data(), static_cast<size_t>(std::max<int64_t>(size, 0)), handle);
        DeleteHandle(handle);
    }
    return read;
}

// The floor for every read: the same files read with the C library, from the page cache.
double PlainFreadSeconds() {
    static const double seconds = [] {
        const CodingGame& game = TheCodingGame();
        std::vector<uint8_t> buffer(KindFileBytes);
        return SecondsPerCall([&] {
            for (const BenchFile& file : game.files) {
                const std::string path = game.Folder("plain") + "Data/" + file.path;
                std::FILE* stream = std::fopen(path.c_str(), "rb");
                if (stream == nullptr ||
                    std::fread(buffer.data(), 1, buffer.size(), stream) != file.contents.size()) {
                    throw std::runtime_error("a plain file did not read");
                }
                std::fclose(stream);
            }
        });
    }();
    return seconds;
}

// Argument 0: the coding (index into Codings), or 4 for the plain files through the file layer;
// argument 1: 1 when the archive is pre-loaded.
void BM_ReadByCoding(benchmark::State& state) {
    const CodingGame& game = TheCodingGame();
    const bool plain = state.range(0) == 4;
    const char* name = plain ? "plain" : CodingName(Codings[state.range(0)]);
    const std::string folder = game.Folder(name);
    SetUpFileLayerAsStartUp(folder);
    if (state.range(1) == 1 && (plain || PreloadArchive(folder + "Data.zeft", false) != 0)) {
        state.SkipWithError("the archive did not pre-load");
        ResetFileLayer();
        return;
    }
    std::vector<uint8_t> buffer(KindFileBytes);
    if (ReadCodingGameFiles(folder, buffer) != game.totalBytes) {
        state.SkipWithError("a file did not read whole");
        ResetFileLayer();
        return;
    }
    for (auto _ : state) {
        ReadCodingGameFiles(folder, buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetLabel(std::string(name) + (state.range(1) == 1 ? " pre-loaded" : " from disk"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * game.totalBytes));
    const double ours = SecondsPerCall([&] { ReadCodingGameFiles(folder, buffer); });
    state.counters["vs_fread"] = PlainFreadSeconds() / ours;
    state.counters["fread_MBps"] = game.totalBytes / PlainFreadSeconds() / 1e6;
    ResetFileLayer();
}
BENCHMARK(BM_ReadByCoding)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0}})
    ->ArgsProduct({{0, 1, 2, 3}, {1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
