#pragma once
// The icon table: the small images that '\i[n]' puts into a text, numbered by the icon list file
// "EncodedIconList.xxxxx" of BasicData or, without it, by their file names "icon" + three or four
// digits + ".png" on disk. The table owns its image handles: loading again deletes them. Main
// thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int32_t IconNumberCount = 10000;

struct IconTable {
    // Image handle of icon n, 0 for none; as long as the highest icon number + 1.
    std::vector<int32_t> handles;
    // IconNumberCount entries each: the icon's size in pixels, 0 for none.
    std::vector<int32_t> widths;
    std::vector<int32_t> heights;
};

// Icon n as the text renderer draws it: its image and size, or handle 0 when there is none.
struct IconImage {
    int32_t handle = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Icon n of the table; handle 0 for a number below 0 or from IconNumberCount on, beyond the
// handle list, or without an image.
IconImage LookUpIcon(const IconTable& table, int32_t number);

struct IconCandidate {
    // Below the data folder.
    std::string name;
    int32_t number = 0;
    bool operator==(const IconCandidate&) const = default;
};

// The decimal number in text[first, first + count) as the C library's atoi reads it: leading
// blanks and a sign allowed, reading stops at the first other character, no digit gives 0.
int32_t ReadIconNumber(std::string_view text, size_t first, size_t count);

// The candidates of a list file: the text up to its first zero byte, without "\r", one name per
// "\n"-ended line (the last line may lack it), numbered by its characters 4 to 7. A line shorter
// than four characters (an empty line, say) has no number and gives no candidate.
std::vector<IconCandidate> IconCandidatesFromList(std::string_view listText);

// The candidates of the files found on disk: those named "icon???.png" numbered by characters 4
// to 6, then those named "icon????.png" numbered by 4 to 7 when above 999 ('?' one character,
// letter case ignored), each group in the order given.
std::vector<IconCandidate> IconCandidatesFromFileNames(const std::vector<std::string>& names);

// Clears the font cache, deletes the table's images and reads the icons again.
void LoadIcons();
