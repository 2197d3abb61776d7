#include "platform/gl/gl_objects.h"

#include <epoxy/gl.h>

namespace platform {

uint32_t GlTextureKind::Create() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return id;
}
void GlTextureKind::Delete(uint32_t id) {
    glDeleteTextures(1, &id);
}

uint32_t GlFramebufferKind::Create() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return id;
}
void GlFramebufferKind::Delete(uint32_t id) {
    glDeleteFramebuffers(1, &id);
}

uint32_t GlBufferKind::Create() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return id;
}
void GlBufferKind::Delete(uint32_t id) {
    glDeleteBuffers(1, &id);
}

uint32_t GlVertexArrayKind::Create() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return id;
}
void GlVertexArrayKind::Delete(uint32_t id) {
    glDeleteVertexArrays(1, &id);
}

uint32_t GlShaderKind::Create(uint32_t type) {
    return glCreateShader(type);
}
void GlShaderKind::Delete(uint32_t id) {
    glDeleteShader(id);
}

uint32_t GlSamplerKind::Create() {
    GLuint id = 0;
    glGenSamplers(1, &id);
    return id;
}
void GlSamplerKind::Delete(uint32_t id) {
    glDeleteSamplers(1, &id);
}

uint32_t GlProgramKind::Create() {
    return glCreateProgram();
}
void GlProgramKind::Delete(uint32_t id) {
    glDeleteProgram(id);
}

} // namespace platform
