#pragma once
// Appending to a file, for logs that grow one entry at a time.

#include <string>
#include <string_view>

namespace platform {

enum class AppendOutcome { Appended, NotOpened, NotWritten };

// Appends the bytes to the file at the path, creating it when it is missing. A symbolic link at
// the path is not followed: it does not open.
AppendOutcome AppendToFile(const std::string& path, std::string_view bytes);

} // namespace platform
