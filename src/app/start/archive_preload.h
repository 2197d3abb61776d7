#pragma once
// Start-up reads small archives of the game's data whole into memory, within a memory budget, so
// that the game reads its files without touching the disk.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Archives of this size or more are never read whole.
constexpr int64_t MaxPreloadedArchiveBytes = 134217728;
// The budget is 60 % of the available memory, at most this much.
constexpr int64_t MaxPreloadBudgetBytes = 3145728000;

// 60 % of the memory available now, at most MaxPreloadBudgetBytes; 0 when it cannot be told.
int64_t PreloadBudget();

struct PreloadHooks {
    // Reads the archive whole into memory; 0 on success (PreloadArchive).
    std::function<int32_t(const std::string& path)> preload;
    // Called once after each archive of the data folder (window messages).
    std::function<void()> afterFolderArchive;
};

// The single archive beside the game folder (the data folder with every "/" as ".zeft") when it
// exists; otherwise every "*.zeft" of the data folder in listing order, each of which first lowers
// the budget by its size, whether its pre-load then succeeds or not. Returns the paths pre-loaded.
std::vector<std::string> PreloadDataArchives(int64_t budget, const PreloadHooks& hooks);
