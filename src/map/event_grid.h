#pragma once
// The map events by the half-tile cell they stand on (wrapped into a looping map), so that a step
// test looks at the few cells around its target instead of at every event. The grid serves while
// the map update runs: the update opens it, which files every event where it stands now, every
// step, jump, slide and placing of an event during the update refiles that event, and the update
// closes it again. Outside the update (and whenever the event list was replaced under it) callers
// scan the list as before, so a cell written directly between frames is never missed. The
// answers of both ways are the same: the grid only narrows which events are tested. Main thread
// only.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class GameMap;
class Game_Character;
class Game_Event;

class EventGrid {
public:
    // Files every event of the map where it stands now (moving only those that changed cell since
    // the last opening on the same list) and starts serving.
    void Open(const GameMap& map);
    void Close() { serving_ = false; }
    // True while open on this very list of events.
    bool Serves(const GameMap& map) const;
    // Files the character again when it is one of the map's events and the grid serves.
    void Refile(const GameMap& map, const Game_Character& character);
    // Calls visit(event index) for each event filed on a cell of columns x0..x1 and rows y0..y1
    // until a visit returns true; true when one did.
    template <class Visit>
    bool AnyIn(int64_t x0, int64_t x1, int64_t y0, int64_t y1, Visit visit) const {
        // Cells beyond the 32-bit range hold nothing.
        for (int64_t y = std::max<int64_t>(y0, INT32_MIN); y <= std::min<int64_t>(y1, INT32_MAX);
             ++y) {
            for (int64_t x = std::max<int64_t>(x0, INT32_MIN);
                 x <= std::min<int64_t>(x1, INT32_MAX); ++x) {
                const auto head =
                    heads_.find(Key(static_cast<int32_t>(x), static_cast<int32_t>(y)));
                if (head == heads_.end()) {
                    continue;
                }
                for (int32_t i = head->second; i != -1; i = next_[static_cast<size_t>(i)]) {
                    if (visit(i)) {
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
    void Link(int32_t index, uint64_t key);
    void Unlink(int32_t index);
    void FileAt(int32_t index, uint64_t key);

    bool serving_ = false;
    const Game_Event* events_ = nullptr;
    size_t count_ = 0;
    std::unordered_map<uint64_t, int32_t> heads_;
    // Per event: the key it is filed under and its neighbours on that cell (-1 at the ends).
    std::vector<uint64_t> keys_;
    std::vector<int32_t> next_;
    std::vector<int32_t> previous_;
};

// The column and row of a cell wrapped into a looping map, as they stand otherwise: where the
// grid files an event, and where a step meets the map and the events on it.
int32_t EventGridColumn(const GameMap& map, int32_t cellX);
int32_t EventGridRow(const GameMap& map, int32_t cellY);
