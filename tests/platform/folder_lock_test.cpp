/*
 * Checks the process's single folder lock. Locking a folder twice keeps it, locking another folder
 * gives up the first, and ReleaseFolderLock frees the current one. An exclusive non-blocking flock
 * taken on a separate descriptor makes LockFolder report HeldElsewhere until that descriptor is
 * closed. A folder that does not exist is Unavailable.
 */
#include "data/temp_folder.h"
#include "folder_lock_probe.h"
#include "platform/os/folder_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

TEST(FolderLockTest, OneHolderAtATimeAndTheLockGoesWithItsRelease) {
    TempFolder game;
    TempFolder other;
    ASSERT_EQ(platform::LockFolder(game.WithSlash()), platform::FolderLock::Held);
    EXPECT_FALSE(FreeForAnotherCopy(game.Path()));
    EXPECT_EQ(platform::LockFolder(game.Path().string()), platform::FolderLock::Held)
        << "taking the held folder again keeps it";
    EXPECT_FALSE(FreeForAnotherCopy(game.Path()));

    // Another folder: the first one is given up.
    ASSERT_EQ(platform::LockFolder(other.WithSlash()), platform::FolderLock::Held);
    EXPECT_TRUE(FreeForAnotherCopy(game.Path()));
    platform::ReleaseFolderLock();
    EXPECT_TRUE(FreeForAnotherCopy(other.Path()));

    // Held by another: refused without waiting, and taken once the other lets go.
    const int another = ::open(game.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(another, 0);
    // LOCK_NB makes this fail at once, rather than wait, if the folder were still locked.
    ASSERT_EQ(::flock(another, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(platform::LockFolder(game.WithSlash()), platform::FolderLock::HeldElsewhere);
    ::close(another);
    EXPECT_EQ(platform::LockFolder(game.WithSlash()), platform::FolderLock::Held);
    platform::ReleaseFolderLock();

    EXPECT_EQ(platform::LockFolder((game.Path() / "missing").string()),
              platform::FolderLock::Unavailable);
}

} // namespace
