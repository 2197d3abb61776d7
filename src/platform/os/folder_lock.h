#pragma once
// One running copy of the game per game folder: a lock on the folder that the system drops when
// the process ends, however it ends, so a copy that was killed never keeps the next one out.

#include <string>

namespace platform {

enum class FolderLock {
    Held,          // this process holds the folder's lock (again, when it already did)
    HeldElsewhere, // another process holds it
    Unavailable,   // the folder cannot be opened or its file system has no locks
};

// Takes the folder's lock for this process until it ends or ReleaseFolderLock is called. A lock
// this process held on another folder is given up first. Never waits.
FolderLock LockFolder(const std::string& folder);

// Gives up the lock, for a process that starts its own successor before it ends.
void ReleaseFolderLock();

} // namespace platform
