#include "packed_game.h"

#include "app/start/locate_game_data.h"
#include "platform/os/files.h"
#include "writer/dxa_writer.h"
#include "writer/scrambled_file_writer.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every coding the reader knows, in turn, so that the demo exercises them all.
constexpr std::array<writer::DxaCoding, 4> Codings = {
    writer::DxaCoding::Stored, writer::DxaCoding::Lz, writer::DxaCoding::Huffman,
    writer::DxaCoding::LzHuffman};

// 100-nanosecond steps from 1601 to 1970.
constexpr uint64_t FileTimeOfUnixEpoch = 116444736000000000ull;

uint64_t FileTimeOf(const fs::path& path) {
    const auto written = std::chrono::file_clock::to_sys(fs::last_write_time(path));
    const auto steps =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(
            written.time_since_epoch());
    return FileTimeOfUnixEpoch + static_cast<uint64_t>(steps.count());
}

// The entries of the folder and below it, each folder listed as the runtime lists folders (letter
// case ignored), so that searches in the archive give the order they give on disk.
void CollectEntries(const fs::path& folder, const std::string& prefix,
                    std::vector<writer::DxaEntry>& entries) {
    for (const platform::FolderEntry& item : platform::ListFolder(folder.string())) {
        const fs::path path = folder / item.name;
        writer::DxaEntry entry;
        entry.path = prefix + item.name;
        entry.isFolder = item.isFolder;
        entry.created = FileTimeOf(path);
        entry.written = entry.created;
        if (item.isFolder) {
            entries.push_back(std::move(entry));
            CollectEntries(path, prefix + item.name + "/", entries);
            continue;
        }
        auto contents = platform::ReadWholeFile(path.string());
        if (!contents) {
            throw std::runtime_error("cannot read " + path.string());
        }
        entry.contents = std::move(*contents);
        entry.coding = Codings[entries.size() % Codings.size()];
        entries.push_back(std::move(entry));
    }
}

// An archive of class 10 (no upper header flags) with the key text that start-up chooses for it.
std::vector<uint8_t> PackFolder(const fs::path& folder) {
    if (!fs::is_directory(folder)) {
        throw std::runtime_error("no folder to pack at " + folder.string());
    }
    std::vector<writer::DxaEntry> entries;
    CollectEntries(folder, "", entries);
    writer::DxaOptions options;
    options.keyText = ArchiveKeyTextClass10;
    options.flagsHigh = 0;
    return writer::WriteDxaArchive(entries, options);
}

} // namespace

StagingFolder::StagingFolder() {
    std::string pattern = (fs::temp_directory_path() / "zeft-demo-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a staging folder");
    }
    path_ = pattern;
}

StagingFolder::~StagingFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void WritePackedGame(const fs::path& staging, const fs::path& target) {
    const std::vector<uint8_t> archive = PackFolder(staging / "Data");
    fs::create_directories(target);
    for (const fs::directory_entry& entry : fs::directory_iterator(staging)) {
        if (entry.path().filename() != "Data") {
            fs::copy(entry.path(), target / entry.path().filename(),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    }
    writer::WriteFileBytes(target / "Data.zeft", archive);
}
