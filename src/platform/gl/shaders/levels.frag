// Maps the input levels onto the output levels through a gamma curve; levels are 0..255.
uniform sampler2D source;
// The source texel of a pixel: its window position plus sourceOffset, kept inside the source area.
uniform ivec2 sourceOffset;
uniform ivec2 sourceMin;
uniform ivec2 sourceMax;

out vec4 fragmentColour;

vec4 Fetch(ivec2 step) {
    return texelFetch(source, clamp(ivec2(gl_FragCoord.xy) + sourceOffset + step, sourceMin, sourceMax), 0);
}

uniform float inputLow;
uniform float inputHigh;
uniform float exponent;
uniform float outputLow;
uniform float outputHigh;

float Level(float component) {
    float level = component * 255.0;
    float t;
    if (inputHigh > inputLow) {
        t = clamp((level - inputLow) / (inputHigh - inputLow), 0.0, 1.0);
    } else {
        t = level >= inputLow ? 1.0 : 0.0;
    }
    return (outputLow + pow(t, exponent) * (outputHigh - outputLow)) / 255.0;
}

void main() {
    vec4 texel = Fetch(ivec2(0));
    fragmentColour = vec4(Level(texel.r), Level(texel.g), Level(texel.b), texel.a);
}
