in vec2 screenCoordinate;

uniform sampler2D screenTexture;

out vec4 fragmentColour;

void main() {
    fragmentColour = vec4(texture(screenTexture, screenCoordinate).rgb, 1.0);
}
