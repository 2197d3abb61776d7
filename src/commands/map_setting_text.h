#pragma once
// The text of the system command's map setting: "NAME=>N,X,Y/P,S" sets slot N + 1 of the map
// settings to the image NAME drawn X pixels right and Y down, in P pieces of S animation steps
// each.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct MapSettingText {
    std::string imageName;
    // The number the text gives (slot = number + 1); below 1 sets nothing.
    int32_t number = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    // At least 1.
    int32_t pieces = 1;
    int32_t stepsPerPiece = 1;
};

// Empty when the text holds no "=>". The name is what stands before the first "=>"; the rest is
// cut into N up to ',', X up to ',', Y up to '/', P up to ',' and S up to ','. A field without
// its separator takes all that is left (after Y, P and S nothing is left then). Each field reads
// as a decimal number from its front (blanks skipped, a sign, digits; none gives 0, beyond the
// 32-bit range the nearest end); P and S below 1 become 1.
std::optional<MapSettingText> ParseMapSettingText(std::string_view text);

// The front of the text as a decimal number, as above.
int32_t LeadingDecimal(std::string_view text);
