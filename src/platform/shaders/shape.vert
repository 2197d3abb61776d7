// Vertices come in pixels of the draw target, origin at its top-left corner.
layout(location = 0) in vec2 position;

uniform vec2 targetSize;

void main() {
    vec2 unit = position / targetSize;
    gl_Position = vec4(unit.x * 2.0 - 1.0, 1.0 - unit.y * 2.0, 0.0, 1.0);
}
