/*
 * Opens a name for writing only when it turns out to be a regular file, and compares descriptors
 * by device and inode.
 */
#include "platform/os/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool SameFile(int first, int second) {
    struct stat a {};
    struct stat b {};
    return ::fstat(first, &a) == 0 && ::fstat(second, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

int OpenRegularForWriting(int folderFd, const std::string& name, int flags, unsigned mode) {
    // O_TRUNC is kept out of openat and done with ftruncate once the file is known to be regular.
    const bool truncate = (flags & O_TRUNC) != 0;
    const int fd = ::openat(folderFd, name.c_str(),
                            (flags & ~O_TRUNC) | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        return -1;
    }
    // The blocking mode comes back for the writes, which a regular file never makes wait anyway.
    struct stat info {};
    const int status = ::fcntl(fd, F_GETFL);
    // Every failed check closes the descriptor, so callers get either -1 or an open regular file.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || status < 0 ||
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 || (truncate && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace platform
