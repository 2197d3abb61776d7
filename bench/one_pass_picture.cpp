/*
 * Draws an RGBA picture over the whole default framebuffer in one GL draw call. Create compiles
 * and links a two-stage program, uploads the picture into a nearest-filtered texture and makes an
 * empty vertex array, returning null if a shader fails to compile, the link fails or GL reports an
 * error. Draw then binds the program, array and texture and draws a four-vertex strip. Create,
 * Draw and the destructor all make GL calls, so each needs the GL context to be current.
 */
#include "one_pass_picture.h"

#include <epoxy/gl.h>

namespace {

// The quad comes from the vertex number alone, so no vertex buffer is needed.
constexpr const char* kVertexShader = R"(#version 330 core
out vec2 position;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    position = corner;
    gl_Position = vec4(corner.x * 2.0 - 1.0, 1.0 - corner.y * 2.0, 0.0, 1.0);
}
)";

// The texture coordinate is the corner itself, so corner (0,0), drawn at the top left, samples the
// first uploaded row: the picture appears upright.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 position;
uniform sampler2D picture;
out vec4 colour;
void main() {
    colour = texture(picture, position);
}
)";

// Returns 0 on a failed compile, after deleting the shader; 0 is never a valid shader name, so
// callers test for it.
GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == 0) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

std::unique_ptr<OnePassPicture> OnePassPicture::Create(const platform::RgbaImage& picture) {
    std::unique_ptr<OnePassPicture> drawn(new OnePassPicture());
    const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex == 0 || fragment == 0) {
        return nullptr;
    }
    drawn->program_ = glCreateProgram();
    glAttachShader(drawn->program_, vertex);
    glAttachShader(drawn->program_, fragment);
    glLinkProgram(drawn->program_);
    // The shaders can be deleted once linked: being attached, GL keeps them until the program is
    // deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(drawn->program_, GL_LINK_STATUS, &linked);
    if (linked == 0) {
        return nullptr;
    }
    glGenVertexArrays(1, &drawn->vertexArray_);
    glGenTextures(1, &drawn->texture_);
    glBindTexture(GL_TEXTURE_2D, drawn->texture_);
    // Rows are read tightly packed, width times four bytes each, with no padding assumed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, picture.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // One glGetError check catches any failure of the texture upload, such as a size GL refuses;
    // returning null drops drawn and runs its destructor.
    return glGetError() == GL_NO_ERROR ? std::move(drawn) : nullptr;
}

OnePassPicture::~OnePassPicture() {
    glDeleteTextures(1, &texture_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteProgram(program_);
}

// Blending is off, so the picture replaces what is there. Vertex IDs 0 to 3 give the corners
// (0,0), (1,0), (0,1), (1,1), and the strip covers the viewport.
void OnePassPicture::Draw(int windowWidth, int windowHeight) const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glBindVertexArray(vertexArray_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
