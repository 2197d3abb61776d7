#pragma once
// The vertex buffer that every quad is drawn from: four vertices of position and texture
// coordinate (attributes 0 and 1), drawn as a triangle strip.

#include "platform/gl/gl_objects.h"
#include "platform/gl/gl_state.h"

#include <array>

namespace platform {

struct QuadVertex {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
};

// In strip order: top-left, bottom-left, top-right, bottom-right.
using QuadVertices = std::array<QuadVertex, 4>;

class QuadBuffer {
public:
    explicit QuadBuffer(GlStateCache& state);
    // Draws with the program, target and blend state that are set.
    void Draw(GlStateCache& state, const QuadVertices& vertices) const;

private:
    GlVertexArray vertexArray_;
    GlBuffer buffer_;
};

} // namespace platform
