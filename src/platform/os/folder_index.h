#pragma once
// The cached, case-insensitive index of folders through which every file name is found, and the
// game folder that names are confined to. One index belongs to the file layer, which installs it;
// platform file functions use the installed one.
//
// A folder's listing is kept until the folder's write time changes. Outside a lookup batch the
// time is read at each use; inside one, once per folder and batch, so a long frame that looks up
// one missing name millions of times lists and checks its folders once. Changes made through the
// platform's file functions (files.h, append_file.h, log.h) forget the folder at once; changes by
// other programs show at the next batch.
// File systems stamp times in ticks, so a listing taken within a tick of the folder's last change
// is not trusted and is taken again. Thread-safe.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

enum class EntryKind : uint8_t { File, Folder, Link };

struct IndexEntry {
    std::string name;
    EntryKind kind = EntryKind::File;
};

class FolderIndex {
public:
    FolderIndex() = default;
    ~FolderIndex();
    FolderIndex(const FolderIndex&) = delete;
    FolderIndex& operator=(const FolderIndex&) = delete;

    // Confines names to the folder (a full path): lookups of anything outside it find nothing, and
    // files beneath it are opened so that no symlink leads out. Empty = no confinement. False when
    // the folder cannot be opened (nothing is confined then).
    bool SetRoot(const std::string& folder);
    // With a trailing '/', or empty.
    std::string Root() const;
    // A descriptor of the root folder, -1 without one. Valid until SetRoot or Clear.
    int RootDescriptor() const;

    // The entry of the folder (a full path with a trailing '/') whose name equals the name, an
    // exact match first, else letter case ignored. Empty when none matches or the folder cannot
    // be listed.
    std::optional<IndexEntry> Find(const std::string& folder, const std::string& name);
    // Drops the listing of one folder after a change made to it.
    void Forget(const std::string& folder);
    // Drops the listing of the folder holding the path (full, or relative to the current folder),
    // after an entry of that name was created or removed without the file functions.
    void ForgetFolderOf(const std::string& path);
    // Drops every listing and the root.
    void Clear();

    void BeginBatch();
    void EndBatch();

    // A number that stays the same exactly while every answer of Find stays the same: inside a
    // batch it changes when a listing is taken again, dropped or forgotten, or the root is set;
    // outside a batch it changes at every call, since answers there follow the disk at each use.
    // Read before a lookup and again after it, equal numbers say that its answer still holds.
    uint64_t Generation();
    // Remembers a path (as given) that a lookup found missing, with the generation read before
    // that lookup; kept only when the generation is still that one. KnownMissing answers from it
    // while the generation stays the same, so a loop over a missing name costs no lookup at all.
    void RememberMissing(const std::string& path, uint64_t generation);
    bool KnownMissing(const std::string& path);

    // How many folder listings were taken: a test hook.
    uint64_t ListingCount() const;

private:
    struct Listing {
        std::vector<IndexEntry> entries;
        std::unordered_map<std::string, size_t> exact;
        std::unordered_map<std::string, size_t> folded;
        int64_t writeTime = 0;
        uint64_t inode = 0;
        bool trusted = false;
        uint64_t checkedInBatch = 0;
    };
    Listing* Current(const std::string& folder);
    std::optional<Listing> Take(const std::string& folder) const;

    mutable std::mutex lock_;
    std::string root_;
    int rootFd_ = -1;
    std::map<std::string, Listing> listings_;
    int batchDepth_ = 0;
    uint64_t batch_ = 0;
    uint64_t generation_ = 0;
    // Empty: nothing remembered.
    std::string missingPath_;
    uint64_t missingGeneration_ = 0;
    uint64_t listingCount_ = 0;
};

// The index that the file functions use; the file layer installs its own (null = a private one
// of the platform layer).
void InstallFolderIndex(FolderIndex* index);
FolderIndex& InstalledFolderIndex();

// Keeps a lookup batch open on the installed index while it lives.
class LookupBatch {
public:
    LookupBatch();
    ~LookupBatch();
    LookupBatch(const LookupBatch&) = delete;
    LookupBatch& operator=(const LookupBatch&) = delete;

private:
    FolderIndex& index_;
};

} // namespace platform
