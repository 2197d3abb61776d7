#pragma once
// The names of save files: a slot and a base name give the name below the game folder, the full
// name and the cache name (the full name with the ASCII capitals lowered, under which the save
// cache knows the file: names that differ only in letter case address one record).
//
// Names from events stay inside the game folder: a name that is absolute, names a drive (":"),
// or climbs out with ".." gives no file at all.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The base name of the numbered save slots.
inline constexpr const char* DefaultSaveBaseName = "Save/SaveData";

struct SaveFileName {
    // ExecutableFolder followed by the relative name, letters as the caller wrote them.
    std::string fullName;
    // fullName with A to Z lowered byte by byte.
    std::string cacheName;
};

// "%s%.2i.sav" of the base name and the slot: slot 1 gives "SaveData01.sav", 100 gives
// "SaveData100.sav", -1 gives "SaveData-01.sav". Slot 0: the base name itself.
std::string RelativeSaveName(int32_t slot, std::string_view baseName);

// The names of a save file below the game folder; empty when the relative name would leave it.
std::optional<SaveFileName> MakeSaveFileName(int32_t slot, std::string_view baseName);

// The ASCII capitals A to Z lowered; every other byte stays.
std::string LowerAscii(std::string_view text);
