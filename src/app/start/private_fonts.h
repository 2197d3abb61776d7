#pragma once
// The game's own font files, registered for this process at start-up (so that their faces count as
// installed) and removed at shutdown.

#include <string>
#include <vector>

// Registers, in this order, every "*.ttf", "*.ttc", "*.otf" and "*.fnt" file of the game folder
// (listed by bare name) and every "*.ttf" and "*.ttc" file of the data folder on disk (listed as
// the data folder's name + file name); each pattern's files in listing order, extensions compared
// without regard to case. Returns the list, files that are no fonts included.
std::vector<std::string> RegisterPrivateFonts(const std::string& gameFolder,
                                              const std::string& dataFolder);
// Removes the fonts of the list, named as RegisterPrivateFonts listed them.
void RemovePrivateFonts(const std::string& gameFolder, const std::vector<std::string>& list);
