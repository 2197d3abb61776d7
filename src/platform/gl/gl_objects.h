#pragma once
// OpenGL objects as typed owners: each kind is its own type, deleted when its owner goes.
// Create them only while the window's context is current, and destroy them before it.

#include <cstdint>
#include <utility>

namespace platform {

template <typename Kind> class GlHandle {
public:
    GlHandle() = default;
    template <typename... Arguments> static GlHandle Create(Arguments... arguments) {
        return GlHandle(Kind::Create(arguments...));
    }
    ~GlHandle() { Release(); }
    GlHandle(GlHandle&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    GlHandle& operator=(GlHandle&& other) noexcept {
        if (this != &other) {
            Release();
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    GlHandle(const GlHandle&) = delete;
    GlHandle& operator=(const GlHandle&) = delete;

    uint32_t Id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

private:
    explicit GlHandle(uint32_t id) : id_(id) {}
    void Release() {
        if (id_ != 0) {
            Kind::Delete(id_);
            id_ = 0;
        }
    }
    uint32_t id_ = 0;
};

struct GlTextureKind {
    static uint32_t Create();
    static void Delete(uint32_t id);
};
struct GlFramebufferKind {
    static uint32_t Create();
    static void Delete(uint32_t id);
};
struct GlBufferKind {
    static uint32_t Create();
    static void Delete(uint32_t id);
};
struct GlVertexArrayKind {
    static uint32_t Create();
    static void Delete(uint32_t id);
};
struct GlShaderKind {
    // type is GL_VERTEX_SHADER or GL_FRAGMENT_SHADER.
    static uint32_t Create(uint32_t type);
    static void Delete(uint32_t id);
};
struct GlSamplerKind {
    static uint32_t Create();
    static void Delete(uint32_t id);
};
struct GlProgramKind {
    static uint32_t Create();
    static void Delete(uint32_t id);
};

using GlTexture = GlHandle<GlTextureKind>;
using GlFramebuffer = GlHandle<GlFramebufferKind>;
using GlBuffer = GlHandle<GlBufferKind>;
using GlVertexArray = GlHandle<GlVertexArrayKind>;
using GlShader = GlHandle<GlShaderKind>;
using GlProgram = GlHandle<GlProgramKind>;
using GlSampler = GlHandle<GlSamplerKind>;

} // namespace platform
