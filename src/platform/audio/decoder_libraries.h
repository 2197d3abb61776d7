#pragma once
// FFmpeg's libraries, which the movie decoders and the Ogg Vorbis fast path use, load at their
// first use. A game that waits until then pays for the loading in the frame that first plays an
// Ogg sound or a movie; loading them early on a thread of their own spares that frame.

namespace platform {

// Starts loading them on a thread of its own; once per process, later calls do nothing. The
// thread touches nothing but the process's table of their functions, and a decoder made while it
// runs waits for it.
void LoadDecoderLibrariesInBackground();

} // namespace platform
