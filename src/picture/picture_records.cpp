/*
 * Keeps each picture in a fixed record taken from blocks of 64 records, and keeps the list's order
 * as a vector of pointers to those records. Acquire constructs a default picture in the most
 * recently freed room, allocating a new block when none is free; Release destroys the picture and
 * returns its room to the free list. Resize, clear, Erase, ReplaceRange and copy assignment remove
 * pictures through Release, while blocks are freed only when blocks_ itself is destroyed or
 * replaced.
 */
#include "picture/picture_records.h"

#include <algorithm>
#include <memory>
#include <new>

// Each source picture is copied into a new record from this list's own blocks, so the two lists
// share no records.
PictureRecords::PictureRecords(const PictureRecords& other) {
    slots_.reserve(other.slots_.size());
    for (const Picture* picture : other.slots_) {
        Picture* copy = Acquire();
        *copy = *picture;
        slots_.push_back(copy);
    }
}

PictureRecords& PictureRecords::operator=(const PictureRecords& other) {
    if (this != &other) {
        clear();
        slots_.reserve(other.slots_.size());
        for (const Picture* picture : other.slots_) {
            Picture* copy = Acquire();
            *copy = *picture;
            slots_.push_back(copy);
        }
    }
    return *this;
}

PictureRecords& PictureRecords::operator=(PictureRecords&& other) noexcept {
    if (this != &other) {
        // Own pictures are destroyed first, because their blocks are freed when blocks_ is
        // replaced just below. Clearing other's slots keeps its destructor from destroying the
        // pictures it handed over.
        for (Picture* picture : slots_) {
            std::destroy_at(picture);
        }
        slots_ = std::move(other.slots_);
        blocks_ = std::move(other.blocks_);
        free_ = std::move(other.free_);
        other.slots_.clear();
        other.free_.clear();
    }
    return *this;
}

PictureRecords::~PictureRecords() {
    // Only live pictures are destroyed; free rooms hold no object, and blocks_ frees the memory.
    for (Picture* picture : slots_) {
        std::destroy_at(picture);
    }
}

Picture* PictureRecords::Acquire() {
    if (free_.empty()) {
        blocks_.push_back(std::make_unique<RecordRoom[]>(BlockRecords));
        RecordRoom* block = blocks_.back().get();
        // Handed out in address order.
        for (size_t i = BlockRecords; i-- > 0;) {
            free_.push_back(block + i);
        }
    }
    void* room = free_.back();
    free_.pop_back();
    // Placement new constructs the picture in the room; Release is the only way to end it.
    return ::new (room) Picture();
}

void PictureRecords::Release(Picture* picture) {
    std::destroy_at(picture);
    free_.push_back(picture);
}

void PictureRecords::resize(size_t count) {
    const size_t old = slots_.size();
    // Shrinking releases the tail records before the pointers are dropped, and growing fills the
    // new slots with default pictures.
    for (size_t i = count; i < old; ++i) {
        Release(slots_[i]);
    }
    slots_.resize(count);
    for (size_t i = old; i < count; ++i) {
        slots_[i] = Acquire();
    }
}

void PictureRecords::push_back(const Picture& picture) {
    Picture* record = Acquire();
    *record = picture;
    slots_.push_back(record);
}

void PictureRecords::push_back(Picture&& picture) {
    Picture* record = Acquire();
    *record = std::move(picture);
    slots_.push_back(record);
}

Picture& PictureRecords::emplace_back() {
    return *slots_.emplace_back(Acquire());
}

// Expects the span to already hold count - added pictures, in ascending order and within first ..
// first + count - 1. For example, start 2, first 5, count 4, added 2, with 5 and 7 at positions 2
// and 3, gives 5, 6 (new), 7, 8 (new).
void PictureRecords::FillNumbers(size_t start, int64_t first, size_t count, size_t added) {
    if (added == 0) {
        return;
    }
    // Room behind the span, then the span from its end backwards: each picture already in it
    // moves once to its final place, and each missing number gets a new picture there.
    const size_t oldSize = slots_.size();
    const size_t end = start + count - added;
    slots_.resize(oldSize + added);
    std::move_backward(slots_.begin() + static_cast<std::ptrdiff_t>(end),
                       slots_.begin() + static_cast<std::ptrdiff_t>(oldSize), slots_.end());
    size_t from = end;
    for (size_t k = count; k-- > 0;) {
        const size_t to = start + k;
        const int64_t number = first + static_cast<int64_t>(k);
        // Compares the number against the last old picture not yet placed. Writing from the back
        // means a slot is never written while it still holds an unread old pointer.
        if (from > start && slots_[from - 1]->number == number) {
            --from;
            slots_[to] = slots_[from];
            continue;
        }
        slots_[to] = Acquire();
        slots_[to]->number = static_cast<int32_t>(number);
    }
}

void PictureRecords::Erase(size_t from, size_t to) {
    // Each record is released before its pointer leaves the vector, so its room returns to the
    // free list.
    for (size_t i = from; i < to; ++i) {
        Release(slots_[i]);
    }
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(from),
                 slots_.begin() + static_cast<std::ptrdiff_t>(to));
}
