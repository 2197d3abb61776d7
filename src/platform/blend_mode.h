#pragma once
// The blend modes that draws go through, numbered as game data and the runtime number them.

namespace platform {

enum class BlendMode {
    // The source replaces the destination; the blend parameter is not used.
    None = 0,
    // Source × a + destination × (1 − a), with a = the source alpha × parameter ÷ 255.
    Alpha = 1,
};

} // namespace platform
