#pragma once
// The live record of one floor. The application's context owns the records of every floor and
// installs each one here when it is made; a program built from lower floors alone (a fuzz target,
// a tool) gets a record of its own on first use. Main thread only.

#include <memory>

template <typename Record> class LiveRecord {
public:
    Record& Get() {
        if (installed_ == nullptr) [[unlikely]] {
            CreateOwn();
        }
        return *installed_;
    }
    // Replaces the live record's contents by a fresh record's.
    void Reset() { Get() = Record{}; }
    // The record stays owned by the caller, which installs its successor before it goes.
    void Install(Record* record) {
        installed_ = record;
        own_.reset();
    }

private:
    // Kept out of line: Get stands on every hot path and must stay small enough to inline.
    [[gnu::noinline]] void CreateOwn() {
        own_ = std::make_unique<Record>();
        installed_ = own_.get();
    }

    Record* installed_ = nullptr;
    std::unique_ptr<Record> own_;
};
