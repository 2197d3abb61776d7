// Forms the source colour of a blend row: 0 plain, 1 weighted multiply (towards white as the alpha
// falls), 2 inverted, 3 premultiplied by the alpha. The alpha test drops pixels whose alpha is 0.
// Built with MASK_ON, pixels whose mask cell is set are not drawn; with DISSOLVE_ON, each pixel is
// weakened by the grey level of its blend image against the border. They are compiled in rather
// than switched by uniforms: on the software driver a branch costs nearly as much as its body.
in vec2 imageCoordinate;
in vec4 factor;
in float alphaUsed;

uniform sampler2D image;
uniform int family;
uniform bool alphaTest;

#ifdef MASK_ON
// Unit 1: one cell per pixel of the draw target, red 1 where draws are hidden.
uniform sampler2D mask;

bool Masked() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    ivec2 size = textureSize(mask, 0);
    return at.x < size.x && at.y < size.y && texelFetch(mask, at, 0).r > 0.5;
}
#endif

#ifdef DISSOLVE_ON
// Unit 2: the blend image, stretched over the drawn part (sourceArea: its origin and size in
// texture coordinates of the image; blendArea: the same for the blend image).
uniform sampler2D blendImage;
uniform vec4 sourceArea;
uniform vec4 blendArea;
uniform float border;
uniform float borderRange;

// 1 where the grey level stands a whole border range above the border's edge, 0 at or below it.
float DissolveOpacity() {
    vec2 inPart = (imageCoordinate - sourceArea.xy) / sourceArea.zw;
    float grey = texture(blendImage, blendArea.xy + inPart * blendArea.zw).r * 255.0;
    float edge = border * (255.0 + borderRange) / 255.0 - borderRange;
    return clamp((grey - edge) / borderRange, 0.0, 1.0);
}
#endif

out vec4 fragmentColour;

void main() {
#ifdef MASK_ON
    if (Masked()) {
        discard;
    }
#endif
    vec4 texel = texture(image, imageCoordinate);
    float alpha = mix(1.0, texel.a, alphaUsed) * factor.a;
#ifdef DISSOLVE_ON
    alpha *= DissolveOpacity();
#endif
    if (alphaTest && alpha <= 0.0) {
        discard;
    }
    vec3 colour = texel.rgb * factor.rgb;
    if (family == 1) {
        colour = colour * alpha + vec3(1.0 - alpha);
    } else if (family == 2) {
        colour = vec3(1.0) - colour;
    } else if (family == 3) {
        colour *= alpha;
    }
    fragmentColour = vec4(colour, alpha);
}
