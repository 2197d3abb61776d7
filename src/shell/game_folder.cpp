/*
 * Decides the game folder and the language of messages from the file system and the environment,
 * and builds write paths below the game folder that the shell state holds. ChooseGameFolder
 * prefers the program's folder when game data is found there, else the current folder. Write paths
 * go through platform::FindPath, so the spelling of an existing file or folder is kept.
 */
#include "shell/game_folder.h"

#include "platform/os/environment.h"
#include "platform/os/files.h"
#include "shell/shell_state.h"

namespace {

// Drops one trailing '/', so "Data/" gives "Data", to which "/BasicData" or the archive extension
// is then added.
std::string WithoutTrailingSlash(const std::string& folder) {
    return !folder.empty() && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

// A data folder counts only with its BasicData folder: a build tree has folders named "data"
// too, and names are found regardless of letter case.
bool HoldsGameData(const std::string& folder, const std::string& dataFolder,
                   const std::string& archiveExtension) {
    const std::string data = folder + WithoutTrailingSlash(dataFolder);
    return platform::IsFolder(data + "/BasicData") || platform::FileExists(data + archiveExtension);
}

// The locale that decides the language of messages, as the C library chooses it.
std::string MessagesLocale() {
    // The first non-empty value in this order wins; with none set the locale is empty, which gives
    // English.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (std::string value = platform::EnvironmentValue(name); !value.empty()) {
            return value;
        }
    }
    return {};
}

} // namespace

std::string ChooseGameFolder(const std::string& programFolder, const std::string& currentFolder,
                             const std::string& dataFolder, const std::string& archiveExtension) {
    // An empty programFolder is skipped rather than tested, since it would turn the data path into
    // one relative to the current folder.
    if (!programFolder.empty() && HoldsGameData(programFolder, dataFolder, archiveExtension)) {
        return programFolder;
    }
    return currentFolder;
}

std::string SystemLanguageNameOfLocale(const std::string& locale) {
    return locale.starts_with("ja") ? "Japanese" : "English";
}

std::string SystemLanguageName() {
    return SystemLanguageNameOfLocale(MessagesLocale());
}

std::string GetExecutableFolderUtf8() {
    return shellState().shell.ExecutableFolder;
}

std::string WritePathInGameFolder(const std::string& fileName) {
    const std::string path =
        platform::NormaliseSeparators(shellState().shell.ExecutableFolder + fileName);
    if (const auto existing = platform::FindPath(path)) {
        return *existing;
    }
    // When the file is missing, the existing folder's own spelling is kept and the rest is
    // appended as asked: "save/Save01.sav" with the folder found as "Save" gives
    // ".../Save/Save01.sav".
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
        if (const auto folder = platform::FindPath(path.substr(0, slash))) {
            return *folder + path.substr(slash);
        }
    }
    // Neither the file nor its folder was found: the normalised path as asked.
    return path;
}
