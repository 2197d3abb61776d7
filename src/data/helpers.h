#pragma once
// Small helpers shared by several subsystems: the game folder, folder chains for files that events
// write, the path-safety test, a text-file writer, replace-all, integer text, Base64 and URL
// encoding, the clipboard, movie names and editor chip numbers.

#include "catalog/format_text.h"
#include "shell/game_folder.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The game folder (the shell's ExecutableFolder), with its trailing '/'.
std::u16string GetExecutableFolder();

// Creates every folder that the relative path names below baseFolder (which ends with '/') and
// returns the path's last component, the file name. "\" counts as "/", ".." is cut out and "//"
// folded before the folders are made; failures to create a folder are left to the caller's write.
// A path that could make a folder outside the base gives an empty text and creates nothing: one
// with a leading "/" or "\", a ':' or a ".." that IsSafeRelativePath refuses. "%", "./" and ".\"
// are no refusal here. The current folder is never changed.
// With made given, the folders this call created (that did not exist before) are added to it,
// outermost first, so that a write that then fails can take them away again (RemoveFoldersMade).
std::string CreateFoldersForPath(std::string path, const std::string& baseFolder,
                                 std::vector<std::string>* made = nullptr);

// Removes the folders that CreateFoldersForPath made, innermost first, as far as they are still
// empty.
void RemoveFoldersMade(const std::vector<std::string>& made);

// False for a path that could leave the game folder or name something unexpected: a leading "/" or
// "\", ".." at any position from the second character, a ".." component, ":" (drive letters), "%",
// "./" or ".\". checkParentReferences also refuses "../" and "..\" anywhere; every caller sets it.
bool IsSafeRelativePath(std::string_view path, bool checkParentReferences);

// Writes the text (up to its first zero byte) to the file, created or truncated, every line feed
// stored as CR LF. The file name is opened as given, so callers pass a full path. When the file
// cannot be written, shows the write-error message box and returns false.
bool WriteTextFile(std::string_view text, const std::string& fileName);

// Standard Base64 (RFC 4648) on one line.
std::string EncodeBase64(std::span<const uint8_t> bytes);

// Letters, digits and & * - . = _ pass; a space becomes '+'; every other byte becomes %XX.
std::string UrlEncode(std::string_view text);

// Puts the UTF-8 text (up to its first zero byte) on the clipboard. False when the text is empty or
// the clipboard cannot be used.
bool CopyTextToClipboard(std::string_view text);
// The clipboard's text up to its first zero; empty when it holds none or cannot be used.
std::u16string GetClipboardText();

// True for a name ending in ".avi", ".mpg", ".mp4" or ".ogv", letter case ignored.
bool IsMovieFileName(std::string_view name);

// The runtime's chip number of an editor chip number: 0 to 7 unchanged, 8 and up + 24, -34 to -11
// become 8 to 31. Any other number is reported and gives 0.
int32_t ConvertChipNumber(int32_t chip);
