#pragma once
// The process environment, read-only.

#include <string>

namespace platform {

// The value of the environment variable; empty when it is not set.
std::string EnvironmentValue(const char* name);

} // namespace platform
