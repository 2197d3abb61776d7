/*
 * Builds linked GLSL programs. Each shader gets the shared prelude before its source, and the
 * fragment shader also gets the optional defines. When the driver offers program binaries, the
 * program is first looked up under a name made from all the sources; after a fresh link it is
 * stored under that name. On any failure the caller gets an empty optional, with the compiler's or
 * linker's log in the error string.
 */
#include "platform/gl/shader_program.h"

#include "platform/gl/program_binary_cache.h"
#include "platform/gl/shader_sources.h"

#include <epoxy/gl.h>
#include <span>
#include <vector>

namespace platform {

namespace {

// The buffer has at least one byte, so an empty log still yields a terminated empty string.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

// The three parts are joined in order: prelude, defines, source. Length -1 marks the prelude and
// the source as null-terminated. The defines get an explicit length, because a string_view need
// not end in a terminator; empty defines pass "" with length 0.
std::optional<GlShader> Compile(GLenum type, const char* source, std::string_view defines,
                                std::string& error) {
    GlShader shader = GlShader::Create(type);
    const char* parts[] = {shader_source::PreludeGlsl, defines.empty() ? "" : defines.data(),
                           source};
    const GLint lengths[] = {-1, static_cast<GLint>(defines.size()), -1};
    glShaderSource(shader.Id(), 3, parts, lengths);
    glCompileShader(shader.Id());
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader.Id(), GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        error = "shader compilation failed: " + ShaderLog(shader.Id());
        return std::nullopt;
    }
    return shader;
}

} // namespace

std::optional<ShaderProgram> ShaderProgram::Build(const char* vertexSource,
                                                  const char* fragmentSource, std::string& error,
                                                  std::string_view fragmentDefines) {
    // A program linked in an earlier run spares the compiler; the sources and the driver name it.
    // Each set of defines makes another program, so they name it too.
    const bool binaries = ProgramBinariesAvailable();
    // Empty defines are left out of the name, so leaving the defines out and passing empty ones
    // give the same cached program.
    const std::string_view plain[] = {shader_source::PreludeGlsl, vertexSource, fragmentSource};
    const std::string_view defined[] = {shader_source::PreludeGlsl, vertexSource, fragmentDefines,
                                        fragmentSource};
    const std::span<const std::string_view> sources =
        fragmentDefines.empty() ? std::span<const std::string_view>(plain) : defined;
    const std::string cacheName = binaries ? ProgramCacheName(sources) : "";
    if (binaries) {
        // A stored program found under the name skips compiling and linking.
        if (auto cached = LoadCachedProgram(cacheName)) {
            return ShaderProgram(std::move(*cached));
        }
    }
    // The vertex shader never gets defines.
    auto vertex = Compile(GL_VERTEX_SHADER, vertexSource, {}, error);
    if (!vertex) {
        return std::nullopt;
    }
    auto fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, fragmentDefines, error);
    if (!fragment) {
        return std::nullopt;
    }
    GlProgram program = GlProgram::Create();
    glAttachShader(program.Id(), vertex->Id());
    glAttachShader(program.Id(), fragment->Id());
    // The hint is set before linking, so that the binary can be read back afterwards for storage.
    if (binaries) {
        glProgramParameteri(program.Id(), GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    }
    glLinkProgram(program.Id());
    // Once linked, the program no longer needs the shaders attached.
    glDetachShader(program.Id(), vertex->Id());
    glDetachShader(program.Id(), fragment->Id());
    GLint linked = GL_FALSE;
    glGetProgramiv(program.Id(), GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        error = "shader linking failed: " + ProgramLog(program.Id());
        return std::nullopt;
    }
    // Only a program that linked is stored.
    if (binaries) {
        StoreCachedProgram(cacheName, program);
    }
    return ShaderProgram(std::move(program));
}

// GL answers -1 for a name that is not an active uniform, including one the linker removed.
int ShaderProgram::UniformLocation(const char* name) const {
    return glGetUniformLocation(program_.Id(), name);
}

} // namespace platform
