#include "platform/os/system_memory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace platform {

namespace {

// A "Name:  123 kB" line of a /proc file, in bytes; 0 when the file has no such line.
int64_t ProcKibibyteField(const char* path, const std::string& name) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (line.starts_with(name)) {
            std::istringstream fields(line.substr(name.size()));
            int64_t kibibytes = 0;
            fields >> kibibytes;
            return kibibytes * 1024;
        }
    }
    return 0;
}

} // namespace

int64_t AvailablePhysicalMemory() {
    return ProcKibibyteField("/proc/meminfo", "MemAvailable:");
}

int64_t ProcessWorkingSet() {
    return ProcKibibyteField("/proc/self/status", "VmRSS:");
}

} // namespace platform
