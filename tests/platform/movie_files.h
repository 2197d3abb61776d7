#pragma once
// The test movie: ten frames of known solid colours at 25 frames a second (40 ms each), a key
// frame every fifth, in each kind of file that games use.

#include "writer/movie_file_writer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace movie_files {

using Colour = std::array<uint8_t, 3>;

// Colours well inside what YUV carries, each far from the others.
inline const std::vector<Colour>& FrameColours() {
    static const std::vector<Colour> colours = {
        {200, 40, 40},  {40, 200, 40},   {40, 40, 200},  {200, 200, 40}, {40, 200, 200},
        {200, 40, 200}, {120, 120, 120}, {230, 150, 60}, {60, 90, 160},  {180, 220, 120},
    };
    return colours;
}

constexpr int64_t kFrameMilliseconds = 40;
constexpr int64_t kLengthMilliseconds = 400;
// How far a decoded colour may lie from the colour encoded, per channel.
constexpr int kColourTolerance = 10;

inline std::vector<uint8_t> TestMovie(writer::MovieKind kind) {
    writer::SolidMovie movie;
    movie.frames = FrameColours();
    return writer::WriteSolidMovie(kind, movie);
}

} // namespace movie_files
