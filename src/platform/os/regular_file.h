#pragma once
// Opening a file to write it when something may have been planted at its name, and telling two
// open files apart. For the platform layer's own use.

#include <string>

namespace platform {

// Opens the name (relative to folderFd, or AT_FDCWD for a path) for writing with the flags
// (O_WRONLY or O_RDWR, with O_CREAT, O_APPEND or O_TRUNC as wanted) and the mode, only when it is a
// regular file or is made by this call. The open never waits: a named pipe planted at the name
// would hold it until a reader came. A pipe, socket, device or folder is closed again at once,
// before anything is truncated; a symlink at the name is not followed. -1 when refused or not
// opened.
int OpenRegularForWriting(int folderFd, const std::string& name, int flags, unsigned mode);

// True when both descriptors stand for one file (the same device and inode), however each was
// reached; false when either cannot be asked.
bool SameFile(int first, int second);

} // namespace platform
