#pragma once
// Opening beneath a folder so that no component of the name leads out of it: neither "..", nor an
// absolute symlink, nor a symlink that climbs out. For the platform layer's own use.

#include <string>

namespace platform {

// A descriptor of the name (relative to the folder; empty = the folder itself) opened with the
// flags and close-on-exec, or -1 with errno set. withoutSymlinks refuses every symlink on the way,
// for moving and deleting.
int OpenBeneath(int folderFd, const std::string& relative, int flags, bool withoutSymlinks,
                unsigned mode = 0);

} // namespace platform
