/*
 * Calls the Linux openat2 system call directly, so that resolving the name stays under the given
 * folder descriptor.
 */
#include "platform/os/beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

int OpenBeneath(int folderFd, const std::string& relative, int flags, bool withoutSymlinks,
                unsigned mode) {
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    // openat2 rejects a nonzero mode without O_CREAT, so the mode is passed only when O_CREAT is
    // set.
    how.mode = (flags & O_CREAT) != 0 ? mode : 0;
    // NO_MAGICLINKS also refuses procfs links such as the entries of /proc/self/fd.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    if (withoutSymlinks) {
        how.resolve |= RESOLVE_NO_SYMLINKS;
    }
    const char* name = relative.empty() ? "." : relative.c_str();
    return static_cast<int>(::syscall(SYS_openat2, folderFd, name, &how, sizeof how));
}

} // namespace platform
