// One flat colour; brightness and the blend parameter are already applied to it.
uniform vec4 colour;

out vec4 fragmentColour;

void main() {
    fragmentColour = colour;
}
