#pragma once
// The loop area that an Ogg Vorbis stream's comments give: LOOPSTART= and LOOPLENGTH=, in sample
// frames. Later comments overwrite earlier ones.

#include "platform/audio/sound_decoder.h"

#include <string_view>
#include <vector>

namespace platform {

// The integer of a comment value: leading white space skipped, an optional sign, then decimal
// digits (0 when none follow).
int64_t ParseInt64Text(std::string_view text);

FileLoopArea LoopAreaFromComments(const std::vector<std::string_view>& comments,
                                  int64_t totalFrames);

} // namespace platform
