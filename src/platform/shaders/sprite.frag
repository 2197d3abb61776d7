// Forms the source colour of a blend row: 0 plain, 1 weighted multiply (towards white as the alpha
// falls), 2 inverted. The alpha test drops pixels whose alpha is 0.
in vec2 imageCoordinate;
in vec4 factor;
in float alphaUsed;

uniform sampler2D image;
uniform int family;
uniform bool alphaTest;

out vec4 fragmentColour;

void main() {
    vec4 texel = texture(image, imageCoordinate);
    float alpha = mix(1.0, texel.a, alphaUsed) * factor.a;
    if (alphaTest && alpha <= 0.0) {
        discard;
    }
    vec3 colour = texel.rgb * factor.rgb;
    if (family == 1) {
        colour = colour * alpha + vec3(1.0 - alpha);
    } else if (family == 2) {
        colour = vec3(1.0) - colour;
    }
    fragmentColour = vec4(colour, alpha);
}
