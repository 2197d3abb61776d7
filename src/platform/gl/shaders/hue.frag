// Turns or sets the hue and shifts saturation and value, in the hue-saturation-value model.
uniform sampler2D source;
// The source texel of a pixel: its window position plus sourceOffset, kept inside the source area.
uniform ivec2 sourceOffset;
uniform ivec2 sourceMin;
uniform ivec2 sourceMax;

out vec4 fragmentColour;

vec4 Fetch(ivec2 step) {
    return texelFetch(source, clamp(ivec2(gl_FragCoord.xy) + sourceOffset + step, sourceMin, sourceMax), 0);
}

uniform bool absoluteHue;
uniform float hue;
uniform float saturationShift;
uniform float valueShift;

vec3 ToHsv(vec3 c) {
    float high = max(c.r, max(c.g, c.b));
    float spread = high - min(c.r, min(c.g, c.b));
    float h = 0.0;
    if (spread > 0.0) {
        if (high == c.r) {
            h = mod((c.g - c.b) / spread, 6.0);
        } else if (high == c.g) {
            h = (c.b - c.r) / spread + 2.0;
        } else {
            h = (c.r - c.g) / spread + 4.0;
        }
    }
    return vec3(h * 60.0, high > 0.0 ? spread / high : 0.0, high);
}

vec3 ToRgb(vec3 hsv) {
    float sector = mod(hsv.x, 360.0) / 60.0;
    float chroma = hsv.z * hsv.y;
    float x = chroma * (1.0 - abs(mod(sector, 2.0) - 1.0));
    vec3 rgb;
    if (sector < 1.0) {
        rgb = vec3(chroma, x, 0.0);
    } else if (sector < 2.0) {
        rgb = vec3(x, chroma, 0.0);
    } else if (sector < 3.0) {
        rgb = vec3(0.0, chroma, x);
    } else if (sector < 4.0) {
        rgb = vec3(0.0, x, chroma);
    } else if (sector < 5.0) {
        rgb = vec3(x, 0.0, chroma);
    } else {
        rgb = vec3(chroma, 0.0, x);
    }
    return rgb + vec3(hsv.z - chroma);
}

void main() {
    vec4 texel = Fetch(ivec2(0));
    vec3 hsv = ToHsv(texel.rgb);
    hsv.x = absoluteHue ? hue : hsv.x + hue;
    hsv.y = clamp(hsv.y + saturationShift, 0.0, 1.0);
    hsv.z = clamp(hsv.z + valueShift, 0.0, 1.0);
    fragmentColour = vec4(ToRgb(hsv), texel.a);
}
