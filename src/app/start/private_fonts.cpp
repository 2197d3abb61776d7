/*
 * Registers the game's font files with the platform for this process, and removes them again by
 * the names it recorded. RegisterPrivateFonts scans the game folder first and then its data
 * folder. The caller must keep the returned list for RemovePrivateFonts, which rebuilds each full
 * path by putting the game folder in front of the recorded name.
 */
#include "app/start/private_fonts.h"

#include "platform/font/font_kit.h"
#include "platform/os/files.h"

#include <algorithm>
#include <cctype>

namespace {

bool HasExtension(const std::string& name, const std::string& extension) {
    // The name must be strictly longer than the extension, so a file named only ".ttf" is skipped.
    // The pattern is compared unchanged against the lowered character, so the extensions passed in
    // must be lower case.
    if (name.size() <= extension.size()) {
        return false;
    }
    return std::equal(extension.begin(), extension.end(), name.end() - extension.size(),
                      [](char pattern, char c) {
                          return pattern == std::tolower(static_cast<unsigned char>(c));
                      });
}

// Registers the folder's files of each extension in turn; list entries get the prefix.
void RegisterFilesOf(const std::string& folder, const std::string& prefix,
                     const std::vector<std::string>& extensions, std::vector<std::string>& list) {
    const std::vector<platform::FolderEntry> entries = platform::ListFolder(folder);
    // Extensions form the outer loop, so all ".ttf" files of a folder come before all its ".ttc"
    // files.
    for (const std::string& extension : extensions) {
        for (const platform::FolderEntry& entry : entries) {
            // Font files are opened by name: only plain files, never a pipe or a link.
            if (entry.isFile && HasExtension(entry.name, extension)) {
                platform::AddPrivateFontFile(folder + entry.name);
                // Listed whatever AddPrivateFontFile did, because its result is not looked at.
                list.push_back(prefix + entry.name);
            }
        }
    }
}

} // namespace

std::vector<std::string> RegisterPrivateFonts(const std::string& gameFolder,
                                              const std::string& dataFolder) {
    std::vector<std::string> list;
    RegisterFilesOf(gameFolder, "", {".ttf", ".ttc", ".otf", ".fnt"}, list);
    // Recorded with the data folder as prefix, so that gameFolder + name in RemovePrivateFonts
    // gives the same path that was registered here.
    RegisterFilesOf(gameFolder + dataFolder, dataFolder, {".ttf", ".ttc"}, list);
    return list;
}

void RemovePrivateFonts(const std::string& gameFolder, const std::vector<std::string>& list) {
    for (const std::string& name : list) {
        platform::RemovePrivateFontFile(gameFolder + name);
    }
}
