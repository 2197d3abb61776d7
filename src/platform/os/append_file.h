#pragma once
// Appending to a file, for logs that grow one entry at a time.

#include <string>
#include <string_view>

namespace platform {

enum class AppendOutcome { Appended, NotOpened, NotWritten };

// Appends the bytes to the file at the path, creating it when it is missing. A symbolic link, a
// named pipe, a socket or a device at the path does not open, and opening never waits on one.
AppendOutcome AppendToFile(const std::string& path, std::string_view bytes);

} // namespace platform
