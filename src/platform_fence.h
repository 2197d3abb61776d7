#pragma once
// Force-included into every source under src/ outside src/platform/: file, environment and process
// calls belong to the platform layer, so that game data can only reach the disk through the
// functions that keep it inside the game folder. Using one of the names below fails to compile.

// Short names that our own members and locals may carry (a stream table's `open`, a database
// called `system`). Only the C functions are marked, so a member of that name stays usable.
// Declared before any system header, so that the std:: aliases of <cstdio> and <cstdlib> see the
// mark as well.
#define ZEFT_PLATFORM_ONLY __attribute__((unavailable("only src/platform/ calls the OS")))
extern "C" {
int open(const char* path, int flags, ...) ZEFT_PLATFORM_ONLY;
int system(const char* command) ZEFT_PLATFORM_ONLY;
int remove(const char* path) noexcept ZEFT_PLATFORM_ONLY;
int rename(const char* from, const char* to) noexcept ZEFT_PLATFORM_ONLY;
}
#undef ZEFT_PLATFORM_ONLY

// The headers that declare the poisoned names below (<unistd.h> also comes with <atomic>), read
// before the poison so that they compile.
#include <cstdio>
#include <cstdlib>
#include <iosfwd>
#include <unistd.h>

// Names nobody uses for anything else: any appearance is an error.
// clang-format off
#pragma GCC poison fopen freopen fdopen tmpfile tmpnam mkstemp mkdtemp popen pclose
#pragma GCC poison creat openat openat2 opendir fdopendir scandir
#pragma GCC poison unlink unlinkat rmdir mkdir mkdirat renameat renameat2 symlink symlinkat
#pragma GCC poison readlink readlinkat chmod chown lchown chdir fchdir chroot
#pragma GCC poison getenv secure_getenv setenv unsetenv putenv clearenv environ
#pragma GCC poison fork vfork execl execle execlp execv execve execvp execvpe fexecve
#pragma GCC poison posix_spawn posix_spawnp dlopen
#pragma GCC poison ifstream ofstream fstream wifstream wofstream wfstream
#pragma GCC poison basic_ifstream basic_ofstream basic_fstream basic_filebuf filebuf wfilebuf
// std::filesystem: these names appear only in its own headers, so including it fails.
#pragma GCC poison current_path directory_iterator recursive_directory_iterator
#pragma GCC poison create_directory create_directories remove_all temp_directory_path
// clang-format on
