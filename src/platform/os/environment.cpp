/*
 * Reads an environment variable through getenv, mapping unset to empty text.
 */
#include "platform/os/environment.h"

#include <cstdlib>

namespace platform {

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and one set to empty text look the same here.
    return value != nullptr ? value : "";
}

} // namespace platform
