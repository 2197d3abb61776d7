/*
 * Reads the MemAvailable line of /proc/meminfo and returns it in bytes, or 0 when the file or the
 * line is missing.
 */
#include "platform/system_memory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace platform {

int64_t AvailablePhysicalMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        if (line.starts_with("MemAvailable:")) {
            std::istringstream fields(line.substr(13));
            int64_t kibibytes = 0;
            fields >> kibibytes;
            return kibibytes * 1024;
        }
    }
    return 0;
}

} // namespace platform
