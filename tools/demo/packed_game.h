#pragma once
// The packed form of the demo: the game is written into a staging folder first, then its data
// folder is packed into one archive, "Data.zeft", the single archive that start-up looks for
// beside the game. So every file the demo writes lands in the archive.

#include <filesystem>

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class StagingFolder {
public:
    StagingFolder();
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes the staged game into the target folder: its folder "Data" packed into "Data.zeft" (and
// no "Data" folder), everything else copied as it is. Throws when a file cannot be read or written.
void WritePackedGame(const std::filesystem::path& staging, const std::filesystem::path& target);
