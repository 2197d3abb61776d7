#pragma once
// The map events by the half-tile cell they stand on (wrapped into a looping map), so that a step
// test looks at the few cells around its target instead of at every event. The grid serves while
// the map update runs: the update opens it, which files every event where it stands now, every
// step, jump, slide and placing of an event during the update refiles that event, and the update
// closes it again. Outside the update (and whenever the event list was replaced under it) callers
// scan the list as before, so a cell written directly between frames is never missed. The
// answers of both ways are the same: the grid only narrows which events are tested. Main thread
// only.
//
// The cells are a plain array with one list per map tile (its four half-tile cells share it), and
// one more list for the events standing off the map; the lists are chained through per-event
// links, the most recently filed event first.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class GameMap;
class Game_Character;
class Game_Event;

class EventGrid {
public:
    // Files every event of the map where it stands now (moving only those that changed cell since
    // the last opening on the same list and map size) and starts serving.
    void Open(const GameMap& map);
    void Close() { serving_ = false; }
    // True while open on this very list of events.
    bool Serves(const GameMap& map) const;
    // Files the character again when it is one of the map's events and the grid serves.
    void Refile(const GameMap& map, const Game_Character& character);
    // Calls visit(event index) for each event filed on a cell of columns x0..x1 and rows y0..y1
    // (row by row, each cell's events most recently filed first) until a visit returns true; true
    // when one did.
    template <class Visit>
    bool AnyIn(int64_t x0, int64_t x1, int64_t y0, int64_t y1, Visit visit) const {
        // Cells beyond the 32-bit range hold nothing.
        for (int64_t y = std::max<int64_t>(y0, INT32_MIN); y <= std::min<int64_t>(y1, INT32_MAX);
             ++y) {
            for (int64_t x = std::max<int64_t>(x0, INT32_MIN);
                 x <= std::min<int64_t>(x1, INT32_MAX); ++x) {
                const auto cx = static_cast<int32_t>(x);
                const auto cy = static_cast<int32_t>(y);
                const uint64_t key = Key(cx, cy);
                for (int32_t i = heads_[ListOf(cx, cy)]; i != -1;
                     i = next_[static_cast<size_t>(i)]) {
                    if (keys_[static_cast<size_t>(i)] == key && visit(i)) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

private:
    static uint64_t Key(int32_t x, int32_t y) {
        return (uint64_t{static_cast<uint32_t>(y)} << 32) | static_cast<uint32_t>(x);
    }
    static int32_t KeyColumn(uint64_t key) { return static_cast<int32_t>(key & 0xFFFFFFFFu); }
    static int32_t KeyRow(uint64_t key) { return static_cast<int32_t>(key >> 32); }
    // The list of the tile under the cell, or the last list for a cell off the map.
    size_t ListOf(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x / 2 >= columns_ || y / 2 >= rows_) {
            return heads_.size() - 1;
        }
        return static_cast<size_t>(y / 2) * static_cast<size_t>(columns_) +
               static_cast<size_t>(x / 2);
    }
    void Link(int32_t index, uint64_t key);
    void Unlink(int32_t index);
    void FileAt(int32_t index, uint64_t key);

    bool serving_ = false;
    const Game_Event* events_ = nullptr;
    size_t count_ = 0;
    // Map tiles across and down.
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    // Per tile, row by row, then the list off the map: the first event filed there, -1 for none.
    std::vector<int32_t> heads_{-1};
    // Per event: the key it is filed under and its neighbours on that list (-1 at the ends).
    std::vector<uint64_t> keys_;
    std::vector<int32_t> next_;
    std::vector<int32_t> previous_;
};

// The column and row of a cell wrapped into a looping map, as they stand otherwise: where the
// grid files an event, and where a step meets the map and the events on it.
int32_t EventGridColumn(const GameMap& map, int32_t cellX);
int32_t EventGridRow(const GameMap& map, int32_t cellY);
