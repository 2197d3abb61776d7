/*
 * Appends bytes to a file through a descriptor opened only for regular files. Writes interrupted
 * by a signal are retried, and the loop writes on after partial writes. When the file is empty
 * after opening, the folder index forgets its folder, so later lookups see the new file.
 */
#include "platform/os/append_file.h"

#include "platform/os/folder_index.h"
#include "platform/os/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

AppendOutcome AppendToFile(const std::string& path, std::string_view bytes) {
    const int fd = OpenRegularForWriting(AT_FDCWD, path, O_WRONLY | O_APPEND | O_CREAT, 0666);
    if (fd < 0) {
        return AppendOutcome::NotOpened;
    }
    // A file just created is empty; lookups made in this frame must see it at once.
    struct stat info {};
    // A failed fstat is treated like a new file, so the folder entry is dropped in that case too.
    if (::fstat(fd, &info) != 0 || info.st_size == 0) {
        InstalledFolderIndex().ForgetFolderOf(path);
    }
    bool written = true;
    size_t done = 0;
    while (written && done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // A write of 0 bytes, or any error other than EINTR, ends the loop.
        written = count > 0;
        done += written ? static_cast<size_t>(count) : 0;
    }
    // close runs even after a failed write, and a failing close also counts as not written.
    written = ::close(fd) == 0 && written;
    return written ? AppendOutcome::Appended : AppendOutcome::NotWritten;
}

} // namespace platform
