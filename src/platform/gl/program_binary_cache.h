#pragma once
// Linked shader programs kept on disk in the driver's own binary form, so that later runs skip the
// GLSL compiler: on the software driver the first compile of a run costs tens of milliseconds and
// several megabytes of fresh memory, loading a binary a few milliseconds.
//
// A cache file is a header of five little-endian fields, then the driver's binary:
//   "ZEFTPROG" (8 bytes), layout version (u32), binary format (u32), binary length (u32),
//   FNV-1a 64 of the binary (u64).
// Its name is a hash of the sources and of the driver's vendor, renderer and version, so that a
// changed shader or driver looks for another file. A file that is missing, damaged or refused by
// the driver counts as absent: the caller compiles and stores the program afresh.

#include "platform/gl/gl_objects.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The cache file's name for a program built from these sources on the current context's driver.
std::string ProgramCacheName(std::span<const std::string_view> sources);

// The program linked from its cached binary; nullopt when there is no usable one.
std::optional<GlProgram> LoadCachedProgram(const std::string& name);

// Keeps the linked program's binary, when the driver gives one.
void StoreCachedProgram(const std::string& name, const GlProgram& program);

// Whether the driver can give programs' binaries back; linking must ask for them beforehand.
bool ProgramBinariesAvailable();

// The cache file's bytes for a binary, and the binary and its format back from them (nullopt when
// the bytes are no intact cache file).
struct ProgramBinary {
    uint32_t format = 0;
    std::vector<uint8_t> bytes;
};
std::vector<uint8_t> EncodeProgramCacheFile(const ProgramBinary& binary);
std::optional<ProgramBinary> DecodeProgramCacheFile(std::span<const uint8_t> file);

} // namespace platform
