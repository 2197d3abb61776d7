#pragma once
// The pictures of a list in number order, each record kept where it was made: inserting, removing
// or reordering pictures moves only pointers to them, so a show or an erase touches its own record
// and no other, and a reference to a picture stays valid until that picture is removed. Indexing
// and iteration give the pictures themselves, as a vector of them would. Records come from blocks
// that the list keeps: the room of a removed picture serves the next new one, so showing and
// clearing pictures again and again allocates nothing new. Copies copy every picture.

#include "picture/picture.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

class PictureRecords {
    using Slots = std::vector<Picture*>;

public:
    // A random-access iterator over the pictures (Picture& or const Picture&).
    template <class Value, class SlotIterator> class Iterator {
    public:
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Picture;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;

        Iterator() = default;
        explicit Iterator(SlotIterator slot) : slot_(slot) {}

        reference operator*() const { return **slot_; }
        pointer operator->() const { return *slot_; }
        reference operator[](difference_type n) const { return *slot_[n]; }
        Iterator& operator++() {
            ++slot_;
            return *this;
        }
        Iterator operator++(int) { return Iterator(slot_++); }
        Iterator& operator--() {
            --slot_;
            return *this;
        }
        Iterator operator--(int) { return Iterator(slot_--); }
        Iterator& operator+=(difference_type n) {
            slot_ += n;
            return *this;
        }
        Iterator& operator-=(difference_type n) {
            slot_ -= n;
            return *this;
        }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) {
            return a.slot_ - b.slot_;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.slot_ == b.slot_; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) {
            return a.slot_ <=> b.slot_;
        }

    private:
        SlotIterator slot_{};
    };
    using value_type = Picture;
    using iterator = Iterator<Picture, Slots::iterator>;
    using const_iterator = Iterator<const Picture, Slots::const_iterator>;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    PictureRecords() = default;
    PictureRecords(const PictureRecords& other);
    PictureRecords& operator=(const PictureRecords& other);
    PictureRecords(PictureRecords&&) noexcept = default;
    PictureRecords& operator=(PictureRecords&& other) noexcept;
    ~PictureRecords();

    size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    Picture& operator[](size_t i) { return *slots_[i]; }
    const Picture& operator[](size_t i) const { return *slots_[i]; }
    Picture& at(size_t i) { return *slots_.at(i); }
    const Picture& at(size_t i) const { return *slots_.at(i); }
    Picture& front() { return *slots_.front(); }
    const Picture& front() const { return *slots_.front(); }
    Picture& back() { return *slots_.back(); }
    const Picture& back() const { return *slots_.back(); }
    iterator begin() { return iterator(slots_.begin()); }
    iterator end() { return iterator(slots_.end()); }
    const_iterator begin() const { return const_iterator(slots_.begin()); }
    const_iterator end() const { return const_iterator(slots_.end()); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    void clear() { resize(0); }
    void reserve(size_t count) { slots_.reserve(count); }
    // New pictures (of default values) at the end, or the last ones removed.
    void resize(size_t count);
    void push_back(const Picture& picture);
    void push_back(Picture&& picture);
    Picture& emplace_back();

    // Makes positions start .. start + count - 1 hold the numbers first .. first + count - 1:
    // the pictures already there keep their records, and a new picture is made for each of the
    // `added` numbers missing, which the pictures behind the span make room for.
    void FillNumbers(size_t start, int64_t first, size_t count, size_t added);
    // Removes the pictures at positions [from, to).
    void Erase(size_t from, size_t to);
    // Exchanges the places of two pictures.
    void Swap(size_t a, size_t b) { std::swap(slots_[a], slots_[b]); }
    // Replaces the pictures at positions [from, to) by `count` new ones, each given its values by
    // set(k, picture) for k = 0 .. count - 1.
    template <class Set> void ReplaceRange(size_t from, size_t to, size_t count, Set set) {
        Slots made;
        made.reserve(count);
        for (size_t k = 0; k < count; ++k) {
            made.push_back(Acquire());
            set(k, *made.back());
        }
        Erase(from, to);
        slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(from), made.begin(), made.end());
    }

private:
    static constexpr size_t BlockRecords = 64;
    // Room for one picture.
    struct alignas(Picture) RecordRoom {
        std::byte bytes[sizeof(Picture)];
    };
    // A new picture of default values, made in a free room or in one of a new block.
    Picture* Acquire();
    // Ends the picture and frees its room.
    void Release(Picture* picture);

    Slots slots_;
    std::vector<std::unique_ptr<RecordRoom[]>> blocks_;
    // The free rooms, the next to use last.
    std::vector<void*> free_;
};
