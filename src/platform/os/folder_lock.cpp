#include "platform/os/folder_lock.h"

#include "platform/os/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

// The descriptor holding the lock. It is closed on exec, so programs the game starts never keep
// the lock after the game has ended.
int heldFolder = -1;

} // namespace

FolderLock LockFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return FolderLock::Unavailable;
    }
    // A lock belongs to its open file: a second one of this process would shut the process out.
    if (heldFolder >= 0 && SameFile(fd, heldFolder)) {
        ::close(fd);
        return FolderLock::Held;
    }
    ReleaseFolderLock();
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        heldFolder = fd;
        return FolderLock::Held;
    }
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? FolderLock::HeldElsewhere : FolderLock::Unavailable;
}

void ReleaseFolderLock() {
    if (heldFolder >= 0) {
        ::close(heldFolder);
        heldFolder = -1;
    }
}

} // namespace platform
