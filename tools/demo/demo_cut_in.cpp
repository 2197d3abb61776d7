/*
 * Writes the cut-in's movie, 15 frames of solid colour, and builds the commands that show it once
 * as a picture. The seen variable is set before the picture, inside the branch, so that later runs
 * find it non-zero and skip everything.
 */
#include "demo_cut_in.h"

#include "demo_commands.h"
#include "writer/movie_file_writer.h"
#include "writer/scrambled_file_writer.h"

#include <stdexcept>

namespace {

using C = DemoCutInLayout;

constexpr const char* kMovieFile = "Movie/DoorOpen.ogv";

} // namespace

void WriteDemoCutInMovie(const std::filesystem::path& dataFolder) {
    writer::SolidMovie movie;
    movie.width = C::Width;
    movie.height = C::Height;
    movie.framesPerSecond = C::FramesPerSecond;
    // Three colours of 5 frames each give 15 frames, which at 25 frames per second last 0.6
    // seconds.
    for (const auto& colour : C::Colours) {
        for (int i = 0; i < C::FramesPerColour; ++i) {
            movie.frames.push_back(colour);
        }
    }
    const std::vector<uint8_t> bytes = writer::WriteSolidMovie(writer::MovieKind::Ogv, movie);
    // An empty result throws before any file is written.
    if (bytes.empty()) {
        throw std::runtime_error("the movie encoder is not available");
    }
    writer::WriteFileBytes(dataFolder / kMovieFile, bytes);
}

std::vector<EventCommand> DemoDoorCutIn() {
    return DemoWhen(DemoCutInSeenVariable, 0,
                    {DemoSetVariable(DemoCutInSeenVariable, 1, 1),
                     DemoShowPicture(C::Picture, kMovieFile, C::X, C::Y, 255, 1),
                     DemoWait(C::ShownFrames, 1), DemoErasePictures(C::Picture, C::Picture, 0, 1)},
                    0);
}
