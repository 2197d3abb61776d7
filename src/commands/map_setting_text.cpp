/*
 * Splits a map-setting text at its first "=>" into the image name and the numeric fields, then
 * reads each field with LeadingDecimal. Fields are taken in order, so each call to TakeField
 * shortens what the next one sees.
 */
#include "commands/map_setting_text.h"

#include <algorithm>
#include <limits>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The field before the first separator, and what is left after it. Without the separator the
// field is all of the text; what is left is then the text again or, for the later fields, empty.
std::string_view TakeField(std::string_view& left, char separator, bool keepWithoutSeparator) {
    const size_t at = left.find(separator);
    if (at == std::string_view::npos) {
        const std::string_view field = left;
        if (!keepWithoutSeparator) {
            left = {};
        }
        return field;
    }
    const std::string_view field = left.substr(0, at);
    left.remove_prefix(at + 1);
    return field;
}

} // namespace

int32_t LeadingDecimal(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && IsBlank(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // One past the largest int32, so "-2147483648" still reaches the smallest value; capping
    // inside the loop also keeps long digit runs from overflowing int64.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = std::min(value * 10 + (text[at] - '0'), kLimit);
    }
    const int64_t signedValue = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(
        signedValue, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::optional<MapSettingText> ParseMapSettingText(std::string_view text) {
    // The name may be empty and may not contain "=>".
    const size_t arrow = text.find("=>");
    if (arrow == std::string_view::npos) {
        return std::nullopt;
    }
    MapSettingText setting;
    setting.imageName = std::string(text.substr(0, arrow));
    std::string_view left = text.substr(arrow + 2);
    // N and X keep the text when their comma is missing: "A=>5" gives N = X = Y = 5, then P = S =
    // 1 from the empty remainder.
    setting.number = LeadingDecimal(TakeField(left, ',', true));
    setting.offsetX = LeadingDecimal(TakeField(left, ',', true));
    setting.offsetY = LeadingDecimal(TakeField(left, '/', false));
    setting.pieces = std::max(LeadingDecimal(TakeField(left, ',', false)), 1);
    setting.stepsPerPiece = std::max(LeadingDecimal(TakeField(left, ',', false)), 1);
    return setting;
}
