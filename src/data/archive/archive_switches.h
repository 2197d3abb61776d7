#pragma once
// The switches of the archive-aware file layer, one set per process. Start-up sets them from the
// main thread before the game's data is read; the archive reader reads the key text and the
// extension when it opens an archive.

#include <cstdint>
#include <optional>
#include <string>

struct ArchiveSwitches {
    bool lookupDisabled = false;
    // 0 = archive first, then the real file; any other value = the real file first.
    int32_t lookupOrder = 0;
    // Unset = the built-in default key text.
    std::optional<std::string> keyText;
    // Without the dot; empty = unset, archives are then sought as "DXA".
    std::string extension;
};

ArchiveSwitches& archiveSwitches();

// The extension archives are sought under: the one set, or "DXA".
std::string ArchiveSearchExtension();

// Each returns 0.
// The text (UTF-8, without the dot) becomes the extension; an empty text or one of 64 or more
// UTF-16 units leaves it unset.
int32_t SetArchiveExtension(const std::string& text);
// Unset (nullopt) means the built-in default key text; a text is cut to its first 63 bytes.
// Archives opened later use it; archives already open keep their keys.
int32_t SetArchiveKeyText(const std::optional<std::string>& text);
// 0 = archive first, then the real file; any other value = the real file first.
int32_t SetArchiveLookupOrder(int32_t order);
