#pragma once
// The system texts that events read and write through identifiers 9,900,000 + n. Reads give the
// running game's texts (the empty text for a number without one); only the numbers that take a
// text change anything when written.

#include <cstdint>
#include <string>

std::string GameSystemString(int32_t n);
void SetGameSystemString(int32_t n, const std::string& text);

// A graphic file name as an event's text gives it: every literal-backslash block of the compiled
// text becomes "/", then every "//" becomes "/".
std::string NormaliseGraphicName(const std::string& text);
