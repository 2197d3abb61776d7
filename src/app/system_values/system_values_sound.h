#pragma once
// The sound's system values and texts: 95 to 98, the volume and speed in percent of the playing
// BGM and BGS (live, whatever store asks); 100 to 102, the BGM, BGS and SE master volumes in
// percent (kept in the state the store is bound to); and texts 33 and 34, the file names of the
// current BGM and BGS (read only). Each function returns whether it handled n; the caller has
// already answered a store without a bound state.

#include <cstdint>
#include <string>

struct VariableStore;

bool ReadSoundSystemValue(const VariableStore& store, int32_t n, int32_t& value);
// A volume or speed takes effect on the playing sound (a volume over a short fade). A master
// volume written through the live store is heard by the playing BGM or BGS over one tick; the
// state keeps it with negative numbers as 0. New plays of each channel use the kept master.
bool WriteSoundSystemValue(VariableStore& store, int32_t n, int32_t value);
bool ReadSoundSystemString(int32_t n, std::string& text);
