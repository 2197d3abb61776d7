#pragma once
// Where the game is and which language the system speaks: the Linux stand-ins for the folder of
// the executable and the system's locale name.

#include <string>

// The game folder: programFolder when it holds the game's data (the data folder with its
// BasicData folder, or the data folder's archive), else currentFolder. Both end with '/', and so
// does the result.
std::string ChooseGameFolder(const std::string& programFolder, const std::string& currentFolder,
                             const std::string& dataFolder, const std::string& archiveExtension);

// The English name of the system language as the runtime compares it: "Japanese" when the locale
// (the first set of LC_ALL, LC_MESSAGES, LANG) starts with "ja", else "English". Only the
// Japanese test matters: every other language shows the runtime's messages in English.
std::string SystemLanguageNameOfLocale(const std::string& locale);
std::string SystemLanguageName();

// The game folder (the shell's ExecutableFolder), with its trailing '/'.
std::string GetExecutableFolderUtf8();

// The full path of a file below the game folder that is about to be written: an existing file, or
// the existing folder it goes into, is found whatever its letter case.
std::string WritePathInGameFolder(const std::string& fileName);
