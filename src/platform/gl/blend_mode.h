#pragma once
// The blend modes that draws go through, numbered as game data and the runtime number them.

namespace platform {

enum class BlendMode {
    // The source replaces the destination; the blend parameter is not used.
    None = 0,
    // Source × a + destination × (1 − a), with a = the source alpha × parameter ÷ 255.
    Alpha = 1,
    // Destination + source × a.
    Add = 2,
    // Destination − source × a.
    Subtract = 3,
    // Destination × source; the parameter does not weaken it.
    Multiply = 4,
    // (1 − source) × a + destination × (1 − a).
    Invert = 10,
    // Destination × (source × a + (1 − a)): a multiply that fades out with a.
    WeightedMultiply = 11,
};

} // namespace platform
