#pragma once
// The draw order of the characters: every character goes into the row of its foot line, in one of
// three layers (below the player, with the player, above the upper tiles). Reading the rows back
// in order interleaves the characters with the upper tile layers of each map row.

#include <array>
#include <cstdint>
#include <vector>

// Draw codes: 0 and up index the event sprites; PlayerDrawCode the player; PartyDrawCode - k
// party member k (0..4); MapRowDrawCode - r the upper tile layers of map row r; EndDrawCode the
// end.
constexpr int32_t PlayerDrawCode = -10;
constexpr int32_t PartyDrawCode = -11;
constexpr int32_t MapRowDrawCode = -1000;
constexpr int32_t EndDrawCode = -1;

struct SpriteRowTable {
    // Layers 0 to 2, each a list of rows, each row a list of draw codes in insertion order.
    std::array<std::vector<std::vector<int32_t>>, 3> layers;
    // The read cursor.
    int32_t layer = 0;
    int32_t row = 0;
    int32_t item = 0;
    // Rows that reading scans.
    int32_t scanRows = 0;
    // Pixels per row: a tile spans 8 rows (6 rows at 48-pixel tiles).
    int32_t rowHeight = 4;
    // 0 except in map zoom.
    int32_t rowOffset = 0;
};

// Pixels per row for the tile size.
int32_t SpriteRowHeight(int32_t tileSize);

// Fills the table from the player, the party and the map events of ctx(), and rewinds its cursor.
void BuildSpriteRows(SpriteRowTable& table);

// The next draw code; startY is the camera's y in pixels within the map (0 .. map pixel height).
int32_t NextSpriteRowItem(SpriteRowTable& table, int32_t startY);
