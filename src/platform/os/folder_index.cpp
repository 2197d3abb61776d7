/*
 * Finds directory entries by exact or case-folded name and keeps one listing per folder, keyed by
 * full path with a trailing '/', in a map guarded by one mutex. Find checks confinement to the
 * root, then Current either reuses a cached listing or has Take list the folder again through the
 * root descriptor. A listing is reused only when it is trusted and the folder's write time and
 * inode are unchanged, or when it was already checked in the open batch. Every change to what Find
 * could answer raises generation_, and the one remembered missing path counts only while that
 * number stays the same.
 */
#include "platform/os/folder_index.h"

#include "platform/os/beneath.h"
#include "platform/os/files.h"

#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The coarsest tick with which file systems stamp write times, in nanoseconds.
constexpr int64_t TimestampTick = 2'000'000'000;

// For example, 3 s and 5 ns give 3'000'000'005.
int64_t Nanoseconds(const timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

int64_t Now() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// Only ASCII A–Z are lowered, so other bytes, UTF-8 letters among them, must match exactly.
std::string Folded(const std::string& name) {
    std::string folded = name;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
        }
    }
    return folded;
}

// d_type is used when the file system fills it in; DT_UNKNOWN falls back to fstatat without
// following links. A failed stat, and any other type such as a pipe or socket, counts as File.
EntryKind KindOf(int dirFd, const dirent& entry) {
    switch (entry.d_type) {
    case DT_DIR:
        return EntryKind::Folder;
    case DT_LNK:
        return EntryKind::Link;
    case DT_UNKNOWN: {
        struct stat info {};
        if (::fstatat(dirFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            return S_ISDIR(info.st_mode)   ? EntryKind::Folder
                   : S_ISLNK(info.st_mode) ? EntryKind::Link
                                           : EntryKind::File;
        }
        return EntryKind::File;
    }
    default:
        return EntryKind::File;
    }
}

FolderIndex*& installed() {
    static FolderIndex* index = nullptr;
    return index;
}

} // namespace

FolderIndex::~FolderIndex() {
    if (rootFd_ >= 0) {
        ::close(rootFd_);
    }
}

// Listings and the old root are dropped before the new folder is opened, so a failed open leaves
// no confinement and no stale listing. root_ is set only after the open succeeds, so a non-empty
// root_ always has a valid rootFd_.
bool FolderIndex::SetRoot(const std::string& folder) {
    std::lock_guard guard(lock_);
    listings_.clear();
    ++generation_;
    if (rootFd_ >= 0) {
        ::close(rootFd_);
    }
    rootFd_ = -1;
    root_.clear();
    if (folder.empty()) {
        return true;
    }
    rootFd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (rootFd_ < 0) {
        return false;
    }
    root_ = folder.ends_with('/') ? folder : folder + "/";
    return true;
}

std::string FolderIndex::Root() const {
    std::lock_guard guard(lock_);
    return root_;
}

int FolderIndex::RootDescriptor() const {
    std::lock_guard guard(lock_);
    return rootFd_;
}

// Runs under lock_, held by the caller of Current. With a root, a folder outside it is never
// opened, and only its part below the root goes to OpenBeneath.
std::optional<FolderIndex::Listing> FolderIndex::Take(const std::string& folder) const {
    int fd = -1;
    if (root_.empty()) {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else if (folder.starts_with(root_)) {
        fd = OpenBeneath(rootFd_, folder.substr(root_.size()), O_RDONLY | O_DIRECTORY, false);
    }
    if (fd < 0) {
        return std::nullopt;
    }
    Listing listing;
    struct stat info {};
    // The clock is read before the folder is stat'ed. A folder changed at 10.5 s and listed at
    // 11.0 s is 0.5 s apart, less than one tick, so the listing is untrusted and is taken again at
    // its next use.
    const int64_t takenAt = Now();
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    listing.writeTime = Nanoseconds(info.st_mtim);
    listing.inode = info.st_ino;
    listing.trusted = takenAt - listing.writeTime >= TimestampTick;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return std::nullopt;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const size_t at = listing.entries.size();
        listing.entries.push_back({name, KindOf(::dirfd(dir), *entry)});
        // With names differing only in case, the first one read keeps the folded slot; emplace
        // leaves it in place.
        listing.exact.emplace(name, at);
        listing.folded.emplace(Folded(name), at);
    }
    ::closedir(dir);
    return listing;
}

// Caller holds lock_. Inside a batch, a listing already checked in this batch is returned without
// a stat. Dropping a stale listing and taking a new one each raise generation_.
FolderIndex::Listing* FolderIndex::Current(const std::string& folder) {
    auto it = listings_.find(folder);
    if (it != listings_.end()) {
        Listing& listing = it->second;
        if (batchDepth_ > 0 && listing.checkedInBatch == batch_) {
            return &listing;
        }
        struct stat info {};
        if (listing.trusted && ::stat(folder.c_str(), &info) == 0 &&
            Nanoseconds(info.st_mtim) == listing.writeTime && info.st_ino == listing.inode) {
            listing.checkedInBatch = batch_;
            return &listing;
        }
        listings_.erase(it);
        ++generation_;
    }
    auto taken = Take(folder);
    if (!taken) {
        return nullptr;
    }
    ++generation_;
    ++listingCount_;
    taken->checkedInBatch = batch_;
    // A std::map element stays at its address until its key is erased, so the pointer holds while
    // lock_ is held.
    return &listings_.insert_or_assign(folder, std::move(*taken)).first->second;
}

std::optional<IndexEntry> FolderIndex::Find(const std::string& folder, const std::string& name) {
    std::lock_guard guard(lock_);
    if (!root_.empty() && !folder.starts_with(root_)) {
        return std::nullopt;
    }
    const Listing* listing = Current(folder);
    if (listing == nullptr) {
        return std::nullopt;
    }
    auto it = listing->exact.find(name);
    if (it == listing->exact.end()) {
        it = listing->folded.find(Folded(name));
        if (it == listing->folded.end()) {
            return std::nullopt;
        }
    }
    return listing->entries[it->second];
}

void FolderIndex::Forget(const std::string& folder) {
    std::lock_guard guard(lock_);
    // Listings are keyed with a trailing '/', so the key is normalised the same way.
    listings_.erase(folder.ends_with('/') ? folder : folder + "/");
    ++generation_;
}

void FolderIndex::ForgetFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // A path without '/' lies in the current folder itself, so the folder part is empty and
    // becomes CurrentFolder().
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    Forget(folder.starts_with('/') ? folder : CurrentFolder() + folder);
}

void FolderIndex::Clear() {
    SetRoot("");
    std::lock_guard guard(lock_);
    listingCount_ = 0;
}

void FolderIndex::BeginBatch() {
    std::lock_guard guard(lock_);
    // Only the outermost BeginBatch starts a new batch number, so nested batches share one check
    // per folder.
    if (batchDepth_++ == 0) {
        ++batch_;
        ++generation_;
    }
}

void FolderIndex::EndBatch() {
    std::lock_guard guard(lock_);
    if (batchDepth_ > 0) {
        --batchDepth_;
    }
}

uint64_t FolderIndex::Generation() {
    std::lock_guard guard(lock_);
    // Outside a batch every call gives a new number, so a RememberMissing made there never matches
    // and nothing is kept.
    return batchDepth_ > 0 ? generation_ : ++generation_;
}

void FolderIndex::RememberMissing(const std::string& path, uint64_t generation) {
    std::lock_guard guard(lock_);
    if (batchDepth_ > 0 && generation == generation_) {
        // Assigning reuses the capacity: remembering allocates only for a longer path.
        missingPath_ = path;
        missingGeneration_ = generation;
    }
}

bool FolderIndex::KnownMissing(const std::string& path) {
    std::lock_guard guard(lock_);
    return batchDepth_ > 0 && missingGeneration_ == generation_ && !missingPath_.empty() &&
           missingPath_ == path;
}

uint64_t FolderIndex::ListingCount() const {
    std::lock_guard guard(lock_);
    return listingCount_;
}

void InstallFolderIndex(FolderIndex* index) {
    installed() = index;
}

FolderIndex& InstalledFolderIndex() {
    static FolderIndex own;
    return installed() != nullptr ? *installed() : own;
}

LookupBatch::LookupBatch() : index_(InstalledFolderIndex()) {
    index_.BeginBatch();
}

LookupBatch::~LookupBatch() {
    index_.EndBatch();
}

} // namespace platform
