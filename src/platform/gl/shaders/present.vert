// A quad that fills the viewport; the viewport is the letterboxed area of the window.
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 textureCoordinate;

out vec2 screenCoordinate;

void main() {
    screenCoordinate = textureCoordinate;
    gl_Position = vec4(position, 0.0, 1.0);
}
