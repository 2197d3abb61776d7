/*
 * Chooses which archives of the game's data start-up reads whole into memory, and returns their
 * paths. PreloadBudget sets the byte budget. PreloadDataArchives looks first for a single archive
 * beside the game folder and walks the data folder only when that archive is absent. FitsBudget
 * judges each size, and the caller's hooks do the reading.
 */
#include "app/start/archive_preload.h"

#include "app/context.h"
#include "data/archive/file_layer.h"
#include "platform/os/files.h"
#include "platform/os/system_memory.h"

#include <algorithm>
#include <cctype>

namespace {

// The built-in extension: pre-loading looks for it whatever the data-name file chose.
constexpr const char* kPreloadExtension = ".zeft";

// For example, DataFolder "Data/" gives ExecutableFolder + "Data.zeft", while "A/B/" would give
// "A.zeftB.zeft".
std::string SingleArchivePath() {
    const ShellGlobals& shell = ctx().shell;
    std::string name;
    for (const char c : shell.DataFolder) {
        if (c == '/') {
            name += kPreloadExtension;
        } else {
            name += c;
        }
    }
    return shell.ExecutableFolder + name;
}

bool HasPreloadExtension(const std::string& name) {
    const std::string extension = kPreloadExtension;
    if (name.size() < extension.size()) {
        return false;
    }
    return std::equal(extension.begin(), extension.end(),
                      name.end() - static_cast<ptrdiff_t>(extension.size()), [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// A size of zero never fits. Both limits are exclusive, so an archive exactly the size of the
// budget is refused.
bool FitsBudget(int64_t size, int64_t budget) {
    return size > 0 && size < MaxPreloadedArchiveBytes && size < budget;
}

} // namespace

int64_t PreloadBudget() {
    // Divides before multiplying: 8,000,000,000 bytes available gives 800,000,000 × 6 =
    // 4,800,000,000, which the cap lowers to 3,145,728,000.
    return std::min(platform::AvailablePhysicalMemory() / 10 * 6, MaxPreloadBudgetBytes);
}

std::vector<std::string> PreloadDataArchives(int64_t budget, const PreloadHooks& hooks) {
    std::vector<std::string> preloaded;
    const std::string single = SingleArchivePath();
    if (platform::FileExists(single)) {
        // The single archive is not charged against the budget, and it ends the search whether or
        // not it was loaded.
        if (FitsBudget(ReadFileSize(single), budget) && hooks.preload(single) == 0) {
            preloaded.push_back(single);
        }
        return preloaded;
    }
    const std::string& root = ctx().shell.DataRoot;
    for (const platform::FolderEntry& entry : platform::ListFolder(root)) {
        if (entry.isFolder || !HasPreloadExtension(entry.name)) {
            continue;
        }
        const std::string path = root + entry.name;
        const int64_t size = ReadFileSize(path);
        if (!FitsBudget(size, budget)) {
            continue;
        }
        // Charged before the pre-load, so a read that fails still uses up its share of the budget.
        budget -= size;
        if (hooks.preload(path) == 0) {
            preloaded.push_back(path);
        }
        if (hooks.afterFolderArchive) {
            hooks.afterFolderArchive();
        }
    }
    return preloaded;
}
