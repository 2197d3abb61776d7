/*
 * Keeps the per-event links of the grid in step with the map's events. Open files each event under
 * the key of its wrapped cell and starts serving. When the list pointer, count and map size match
 * the last opening, Open keeps the old links and moves only events whose key changed; Refile moves
 * one event during the update. Each tile's list is doubly linked through next_ and previous_, with
 * heads_ holding its first index, so FileAt takes an event off its old list before putting it on
 * the new one.
 */
#include "map/event_grid.h"

#include "map/game_map.h"

#include <functional>

namespace {

// Brings value into 0..size-1 even when it is negative: value -3 with size 10 gives (10 + -3) % 10
// = 7. A size of zero or less leaves the value as it is.
int32_t WrapIntoGrid(int32_t value, int32_t size) {
    return size > 0 ? (size + value % size) % size : value;
}

} // namespace

int32_t EventGridColumn(const GameMap& map, int32_t cellX) {
    // The wrap is over 2 * Width because cells are half tiles; on a map that does not loop the raw
    // column stays, and ListOf sends a column off the map to the last list.
    return map.LoopX ? WrapIntoGrid(cellX, 2 * map.Width()) : cellX;
}

int32_t EventGridRow(const GameMap& map, int32_t cellY) {
    return map.LoopY ? WrapIntoGrid(cellY, 2 * map.Height()) : cellY;
}

void EventGrid::Open(const GameMap& map) {
    const std::vector<Game_Event>& events = map.events;
    const int32_t columns = std::max(map.Width(), 0);
    const int32_t rows = std::max(map.Height(), 0);
    const bool sameList =
        events.data() == events_ && events.size() == count_ && columns == columns_ && rows == rows_;
    if (!sameList) {
        events_ = events.data();
        count_ = events.size();
        columns_ = columns;
        rows_ = rows;
        // One list per tile plus a last one for cells off the map, all starting empty (-1).
        heads_.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows) + 1, -1);
        keys_.assign(count_, 0);
        next_.assign(count_, -1);
        previous_.assign(count_, -1);
    }
    for (size_t i = 0; i < count_; ++i) {
        const Game_Event& event = events[i];
        const uint64_t key = Key(EventGridColumn(map, event.cellX), EventGridRow(map, event.cellY));
        if (!sameList) {
            Link(static_cast<int32_t>(i), key);
        } else if (keys_[i] != key) {
            // On the same list the links from the last opening still stand, so only an event whose
            // key changed is moved.
            FileAt(static_cast<int32_t>(i), key);
        }
    }
    serving_ = true;
}

bool EventGrid::Serves(const GameMap& map) const {
    return serving_ && map.events.data() == events_ && map.events.size() == count_;
}

void EventGrid::Refile(const GameMap& map, const Game_Character& character) {
    if (!Serves(map)) {
        return;
    }
    const auto* event = dynamic_cast<const Game_Event*>(&character);
    // std::less gives a total order over pointers, so the range test stays defined for a character
    // outside this list; only an event inside it gets an index.
    if (event == nullptr || std::less<>{}(event, events_) ||
        !std::less<>{}(event, events_ + count_)) {
        return;
    }
    const auto index = static_cast<int32_t>(event - events_);
    const uint64_t key = Key(EventGridColumn(map, event->cellX), EventGridRow(map, event->cellY));
    if (keys_[static_cast<size_t>(index)] != key) {
        FileAt(index, key);
    }
}

void EventGrid::FileAt(int32_t index, uint64_t key) {
    // Unlink reads the old key to find the list head, so it has to run before Link overwrites
    // keys_.
    Unlink(index);
    Link(index, key);
}

void EventGrid::Link(int32_t index, uint64_t key) {
    const auto i = static_cast<size_t>(index);
    keys_[i] = key;
    previous_[i] = -1;
    int32_t& head = heads_[ListOf(KeyColumn(key), KeyRow(key))];
    next_[i] = head;
    if (head != -1) {
        previous_[static_cast<size_t>(head)] = index;
    }
    head = index;
}

void EventGrid::Unlink(int32_t index) {
    const auto i = static_cast<size_t>(index);
    const int32_t before = previous_[i];
    const int32_t after = next_[i];
    if (after != -1) {
        previous_[static_cast<size_t>(after)] = before;
    }
    if (before != -1) {
        next_[static_cast<size_t>(before)] = after;
    } else {
        // With no predecessor the event was the head of its old key's list, so the head passes to
        // its successor.
        heads_[ListOf(KeyColumn(keys_[i]), KeyRow(keys_[i]))] = after;
    }
    next_[i] = -1;
    previous_[i] = -1;
}
