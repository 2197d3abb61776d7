#pragma once
// The file steps of the string operation command: reading a text file, writing one, listing a
// folder and reading a file as Base64. Every name is taken from compiled text (turned back into
// source form first) and counts from the game folder; a name that could leave the folder is
// refused and reported (some reports only in test play). A refusal is an empty optional or false:
// the command then stores nothing. A missing file is no refusal: it reads as "<NoFile>".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A drive letter, a parent folder or (on this system) a leading separator would leave the game
// folder.
bool LeavesGameFolder(std::string_view name);

// How a text file is read: decided by its content, or declared UTF-8 or in the game's legacy code
// page (the command's argument 4; NoEncodingOption when the command has no argument 4).
constexpr int32_t NoEncodingOption = -1;

// The file's text in UTF-8, up to its first zero byte, without a leading UTF-8 signature.
std::optional<std::string> ReadTextFileForEvent(const std::string& name, int32_t encodingOption);

// Writes text (compiled) in source form, every line feed as CR LF, with the UTF-8 signature in
// front when withSignature. Folders of the name are made first. False after a refusal or a failed
// write, each reported.
bool WriteTextFileForEvent(const std::string& name, const std::string& text, bool withSignature);

// The names of the folder's entries (files and folders, sorted as the folder listing sorts them),
// one a line; "<<ERROR>>" when the name is refused or no folder. The empty name lists the game
// folder.
std::string ListFolderForEvent(const std::string& name);

// The file's bytes as standard Base64 on one line. The game's own data files are refused.
std::optional<std::string> ReadFileAsBase64(const std::string& name);
