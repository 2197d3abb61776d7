#include "platform/gl/program_binary_cache.h"

#include "platform/os/cache_files.h"
#include "platform/os/fnv_hash.h"

#include <cstring>
#include <epoxy/gl.h>

namespace platform {

namespace {

constexpr char Magic[8] = {'Z', 'E', 'F', 'T', 'P', 'R', 'O', 'G'};
constexpr uint32_t LayoutVersion = 1;
constexpr size_t HeaderSize = sizeof(Magic) + 4 + 4 + 4 + 8;
constexpr const char* CacheKind = "shaders";

void PutLittleEndian(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

uint64_t GetLittleEndian(std::span<const uint8_t> in, size_t at, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= static_cast<uint64_t>(in[at + static_cast<size_t>(i)]) << (8 * i);
    }
    return value;
}

std::string_view DriverString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

// A binary the driver refused leaves an error that later checks must not take for their own.
void ForgetGlErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

} // namespace

std::vector<uint8_t> EncodeProgramCacheFile(const ProgramBinary& binary) {
    std::vector<uint8_t> file(Magic, Magic + sizeof(Magic));
    PutLittleEndian(file, LayoutVersion, 4);
    PutLittleEndian(file, binary.format, 4);
    PutLittleEndian(file, binary.bytes.size(), 4);
    PutLittleEndian(file, Fnv1a(binary.bytes), 8);
    file.insert(file.end(), binary.bytes.begin(), binary.bytes.end());
    return file;
}

std::optional<ProgramBinary> DecodeProgramCacheFile(std::span<const uint8_t> file) {
    if (file.size() < HeaderSize || std::memcmp(file.data(), Magic, sizeof(Magic)) != 0 ||
        GetLittleEndian(file, 8, 4) != LayoutVersion) {
        return std::nullopt;
    }
    const auto length = GetLittleEndian(file, 16, 4);
    const auto body = file.subspan(HeaderSize);
    if (length == 0 || body.size() != length || Fnv1a(body) != GetLittleEndian(file, 20, 8)) {
        return std::nullopt;
    }
    return ProgramBinary{static_cast<uint32_t>(GetLittleEndian(file, 12, 4)),
                         std::vector<uint8_t>(body.begin(), body.end())};
}

bool ProgramBinariesAvailable() {
    if (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary")) {
        return false;
    }
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

std::string ProgramCacheName(std::span<const std::string_view> sources) {
    uint64_t hash = FnvOffsetBasis;
    for (const GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
        // A separator, so that moving text between neighbours changes the hash.
        hash = Fnv1a(DriverString(name), hash);
        hash = Fnv1a(std::string_view("\n", 1), hash);
    }
    for (const std::string_view source : sources) {
        hash = Fnv1a(source, hash);
        hash = Fnv1a(std::string_view("\0", 1), hash);
    }
    static constexpr char Hex[] = "0123456789abcdef";
    std::string name;
    for (int shift = 60; shift >= 0; shift -= 4) {
        name += Hex[(hash >> shift) & 15];
    }
    return name + ".program";
}

std::optional<GlProgram> LoadCachedProgram(const std::string& name) {
    const auto file = ReadCacheFile(CacheFolder(CacheKind), name);
    if (!file) {
        return std::nullopt;
    }
    const auto binary = DecodeProgramCacheFile(*file);
    if (!binary) {
        return std::nullopt;
    }
    GlProgram program = GlProgram::Create();
    glProgramBinary(program.Id(), binary->format, binary->bytes.data(),
                    static_cast<GLsizei>(binary->bytes.size()));
    GLint linked = GL_FALSE;
    glGetProgramiv(program.Id(), GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        ForgetGlErrors();
        return std::nullopt;
    }
    return program;
}

void StoreCachedProgram(const std::string& name, const GlProgram& program) {
    GLint length = 0;
    glGetProgramiv(program.Id(), GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) {
        ForgetGlErrors();
        return;
    }
    ProgramBinary binary;
    binary.bytes.resize(static_cast<size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program.Id(), length, &written, &format, binary.bytes.data());
    if (written <= 0 || written > length) {
        ForgetGlErrors();
        return;
    }
    binary.bytes.resize(static_cast<size_t>(written));
    binary.format = format;
    // A cache that cannot be written costs the next run its compile, nothing more.
    WriteCacheFile(CacheFolder(CacheKind), name, EncodeProgramCacheFile(binary));
}

} // namespace platform
