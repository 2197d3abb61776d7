// Copies the source area unchanged.
uniform sampler2D source;
// The source texel of a pixel: its window position plus sourceOffset, kept inside the source area.
uniform ivec2 sourceOffset;
uniform ivec2 sourceMin;
uniform ivec2 sourceMax;

out vec4 fragmentColour;

vec4 Fetch(ivec2 step) {
    return texelFetch(source, clamp(ivec2(gl_FragCoord.xy) + sourceOffset + step, sourceMin, sourceMax), 0);
}

void main() {
    fragmentColour = Fetch(ivec2(0));
}
