// Vertices in pixels of the draw target, origin at its top-left corner. Every draw target keeps its
// top row in GL's row 0, as uploaded images do, so that any target can be drawn as an image.
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 textureCoordinate;
// Brightness in red, green and blue; the opacity that the blend parameter gives in alpha.
layout(location = 2) in vec4 colourFactor;
// 1 when the draw uses the texture's alpha, 0 when the texture counts as opaque.
layout(location = 3) in float textureAlphaUsed;

uniform vec2 targetSize;

out vec2 imageCoordinate;
out vec4 factor;
out float alphaUsed;

void main() {
    vec2 unit = position / targetSize;
    gl_Position = vec4(unit.x * 2.0 - 1.0, unit.y * 2.0 - 1.0, 0.0, 1.0);
    imageCoordinate = textureCoordinate;
    factor = colourFactor;
    alphaUsed = textureAlphaUsed;
}
