/*
 * Turns the loop tags among a stream's comments into a range of frames, using a small integer
 * parser of its own.
 */
#include "platform/audio/loop_comments.h"

#include <limits>

namespace platform {

int64_t ParseInt64Text(std::string_view text) {
    size_t at = 0;
    // Skips spaces and the control characters tab through carriage return.
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // Unsigned so that an overlong number wraps instead of overflowing.
    uint64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + static_cast<uint64_t>(text[at] - '0');
    }
    const auto result = static_cast<int64_t>(value);
    // Negates in unsigned arithmetic; "  -12x" gives -12.
    return negative ? static_cast<int64_t>(0 - value) : result;
}

FileLoopArea LoopAreaFromComments(const std::vector<std::string_view>& comments,
                                  int64_t totalFrames) {
    constexpr std::string_view startTag = "LOOPSTART=";
    constexpr std::string_view lengthTag = "LOOPLENGTH=";
    int64_t start = -1;
    int64_t length = -1;
    for (std::string_view comment : comments) {
        if (comment.starts_with(startTag)) {
            start = ParseInt64Text(comment.substr(startTag.size()));
        } else if (comment.starts_with(lengthTag)) {
            length = ParseInt64Text(comment.substr(lengthTag.size()));
        }
    }
    // LOOPSTART=100 with LOOPLENGTH=50 gives 100..150; without a usable length the loop runs to
    // totalFrames, and a length alone loops from 0.
    if (start >= 0) {
        const bool endFits = length > 0 && start <= std::numeric_limits<int64_t>::max() - length;
        return {start, endFits ? start + length : totalFrames};
    }
    if (length > 0) {
        return {0, length};
    }
    return {};
}

} // namespace platform
