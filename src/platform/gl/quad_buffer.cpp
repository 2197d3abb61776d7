#include "platform/gl/quad_buffer.h"

#include <cstddef>
#include <epoxy/gl.h>

namespace platform {

QuadBuffer::QuadBuffer(GlStateCache& state)
    : vertexArray_(GlVertexArray::Create()), buffer_(GlBuffer::Create()) {
    state.BindVertexArray(vertexArray_.Id());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.Id());
    glBufferData(GL_ARRAY_BUFFER, sizeof(QuadVertices), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
}

void QuadBuffer::Draw(GlStateCache& state, const QuadVertices& vertices) const {
    state.BindVertexArray(vertexArray_.Id());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.Id());
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(QuadVertices), vertices.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace platform
