#pragma once
// Whether another copy of the game could take a folder's lock now. A lock belongs to its open
// file, so a second open of the folder in the test stands for another process.

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

inline bool FreeForAnotherCopy(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return free;
}
