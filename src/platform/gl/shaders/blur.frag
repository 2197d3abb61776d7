// One axis of a Gaussian blur: the weights of taps 0..radius, each used on both sides.
uniform sampler2D source;
// The source texel of a pixel: its window position plus sourceOffset, kept inside the source area.
uniform ivec2 sourceOffset;
uniform ivec2 sourceMin;
uniform ivec2 sourceMax;

out vec4 fragmentColour;

vec4 Fetch(ivec2 step) {
    return texelFetch(source, clamp(ivec2(gl_FragCoord.xy) + sourceOffset + step, sourceMin, sourceMax), 0);
}

uniform ivec2 direction;
uniform int radius;
uniform float weights[33];

void main() {
    vec4 sum = Fetch(ivec2(0)) * weights[0];
    for (int i = 1; i <= radius; ++i) {
        sum += (Fetch(direction * i) + Fetch(-direction * i)) * weights[i];
    }
    fragmentColour = sum;
}
