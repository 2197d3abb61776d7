/*
 * Builds the icon table. LoadIcons clears the font cache and deletes the old images. It then gets
 * name and number candidates from the BasicData list file or, only when that file cannot be
 * opened, from the folder's file names. Each candidate's image is loaded through the main
 * renderer. Numbers come from ReadIconNumber, which reads a fixed window of characters starting at
 * index 4. LookUpIcon reads the finished table, checking the number against both the fixed range
 * and the handle list's length.
 */
#include "text/icons.h"

#include "data/archive/file_layer.h"
#include "data/data_file_reader.h"
#include "game/graphic_cache.h"
#include "platform/gl/renderer.h"
#include "platform/os/files.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "text/fonts.h"
#include "text/text_state.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* ListFileName = "EncodedIconList.xxxxx";
// Index of the first number character, just past a four-character prefix such as "icon".
constexpr size_t NumberStart = 4;

// "icon" + digits characters + ".png", letter case ignored, any characters in the digits' place.
bool MatchesIconPattern(const std::string& name, size_t digits) {
    const std::string prefix = "icon";
    const std::string suffix = ".png";
    // The exact length check also guarantees that name.end() - 4 stays inside the name for the
    // suffix comparison.
    if (name.size() != prefix.size() + digits + suffix.size()) {
        return false;
    }
    // The name's character is lowered and compared with the lowercase pattern, so "ICON012.PNG"
    // matches.
    const auto same = [](char pattern, char c) {
        return pattern == std::tolower(static_cast<unsigned char>(c));
    };
    return std::equal(prefix.begin(), prefix.end(), name.begin(), same) &&
           std::equal(suffix.begin(), suffix.end(), name.end() - 4, same);
}

std::string ReadListFile(const std::string& path, bool& opened) {
    const int32_t handle = OpenReadFile(path);
    // opened tells a missing list from an empty one; LoadIcons scans the folder only when the list
    // is missing.
    opened = handle != 0;
    if (!opened) {
        return {};
    }
    // A list larger than any game file is taken as empty rather than read whole.
    const int64_t size = ReadFileSizeByHandle(handle);
    // A size of 0 or less, or one above the limit, reads 0 bytes.
    const bool readable = size > 0 && static_cast<uint64_t>(size) <= platform::MaxWholeFileBytes;
    // In steps: a close request ends the game during the read of a large list.
    std::string text =
        ReadFileIntoList<std::string>(handle, readable ? static_cast<size_t>(size) : 0);
    DeleteHandle(handle);
    return text;
}

std::vector<std::string> IconFilesOnDisk(const std::string& folder) {
    std::vector<std::string> names;
    for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
        if (!entry.isFolder) {
            names.push_back(entry.name);
        }
    }
    return names;
}

} // namespace

int32_t ReadIconNumber(std::string_view text, size_t first, size_t count) {
    // A start past the end gives 0; a count that reaches past the end is cut short by substr.
    if (first >= text.size()) {
        return 0;
    }
    const std::string_view part = text.substr(first, count);
    size_t at = 0;
    while (at < part.size() && std::isspace(static_cast<unsigned char>(part[at])) != 0) {
        ++at;
    }
    bool negative = false;
    if (at < part.size() && (part[at] == '+' || part[at] == '-')) {
        negative = part[at] == '-';
        ++at;
    }
    int32_t value = 0;
    // Digits are read only inside the window: "0012" gives 12 and " -7x" gives -7.
    while (at < part.size() && part[at] >= '0' && part[at] <= '9') {
        value = value * 10 + (part[at] - '0');
        ++at;
    }
    return negative ? -value : value;
}

std::vector<IconCandidate> IconCandidatesFromList(std::string_view listText) {
    // Text after the first zero byte is ignored.
    std::string text(listText.substr(0, listText.find('\0')));
    std::erase(text, '\r');
    std::vector<IconCandidate> candidates;
    size_t start = 0;
    while (start < text.size()) {
        // Without a final newline, find gives npos and the last line ends at the text's end. A
        // trailing newline adds no empty line, because start then equals the size.
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.size() >= NumberStart) {
            // The whole line, not only its digits, becomes the file name: characters 4 to 7 of
            // "icon0012.png" give 12, and a line with no digits there gives 0.
            candidates.push_back({"BasicData/" + line, ReadIconNumber(line, NumberStart, 4)});
        }
    }
    return candidates;
}

std::vector<IconCandidate> IconCandidatesFromFileNames(const std::vector<std::string>& names) {
    std::vector<IconCandidate> candidates;
    for (const std::string& name : names) {
        // "icon012.png" gives 12.
        if (MatchesIconPattern(name, 3)) {
            candidates.push_back({"BasicData/" + name, ReadIconNumber(name, NumberStart, 3)});
        }
    }
    for (const std::string& name : names) {
        if (MatchesIconPattern(name, 4)) {
            const int32_t number = ReadIconNumber(name, NumberStart, 4);
            // Only numbers above 999 are taken, so "icon0012.png" is dropped and 12 can come only
            // from a three-digit name; "icon1234.png" gives 1234.
            if (number > 999) {
                candidates.push_back({"BasicData/" + name, number});
            }
        }
    }
    return candidates;
}

IconImage LookUpIcon(const IconTable& table, int32_t number) {
    if (number < 0 || number >= IconNumberCount) {
        return {};
    }
    const auto n = static_cast<size_t>(number);
    // The handle list only reaches the highest loaded number, so its length is checked before
    // indexing.
    if (n >= table.handles.size() || table.handles[n] <= 0) {
        return {};
    }
    IconImage icon;
    icon.handle = table.handles[n];
    icon.width = n < table.widths.size() ? table.widths[n] : 0;
    icon.height = n < table.heights.size() ? table.heights[n] : 0;
    return icon;
}

void LoadIcons() {
    ClearFontCache();
    IconTable& table = textState().icons;
    // Icons are images of the main screen's renderer; without a screen none loads.
    platform::Renderer* renderer = MainRenderer();
    // Old images are deleted only through a renderer; without one, their handles are dropped from
    // the table all the same.
    for (const int32_t handle : table.handles) {
        if (handle > 0 && renderer != nullptr) {
            renderer->DeleteHandle(handle);
        }
    }
    table.handles.clear();
    // The size lists always span every icon number, unlike the handle list.
    table.widths.assign(IconNumberCount, 0);
    table.heights.assign(IconNumberCount, 0);

    const std::string basicData = shellState().shell.DataRoot + "BasicData/";
    bool listOpened = false;
    const std::string list = ReadListFile(basicData + ListFileName, listOpened);
    // The folder is searched on disk only, and only when there is no list file at all.
    const std::vector<IconCandidate> candidates =
        listOpened ? IconCandidatesFromList(list)
                   : IconCandidatesFromFileNames(IconFilesOnDisk(basicData));

    // Candidates are gathered even without a renderer, but nothing is loaded.
    if (renderer == nullptr) {
        return;
    }
    for (const IconCandidate& candidate : candidates) {
        // Numbers outside 0 to 9999 are skipped before any image is loaded.
        if (candidate.number < 0 || candidate.number >= IconNumberCount) {
            continue;
        }
        const int32_t handle = LoadGraphicDivided(*renderer, 1, 1, nullptr, true, candidate.name);
        if (handle == -1) {
            continue;
        }
        const auto number = static_cast<size_t>(candidate.number);
        if (table.handles.size() < number + 1) {
            table.handles.resize(number + 1, 0);
        }
        // A later file with the same number takes the place; the image it replaces goes.
        if (table.handles[number] > 0) {
            renderer->DeleteHandle(table.handles[number]);
        }
        table.handles[number] = handle;
        int width = 0;
        int height = 0;
        // When the renderer cannot report the size, the size entries are left as they were.
        if (renderer->GetImageSize(handle, width, height)) {
            table.widths[number] = width;
            table.heights[number] = height;
        }
    }
}
