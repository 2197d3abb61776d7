#include "save/save_names.h"

#include "data/helpers.h"
#include "shell/shell_state.h"

#include <cstdio>

std::string RelativeSaveName(int32_t slot, std::string_view baseName) {
    if (slot == 0) {
        return std::string(baseName);
    }
    char digits[16];
    std::snprintf(digits, sizeof digits, "%.2i", static_cast<int>(slot));
    return std::string(baseName) + digits + ".sav";
}

std::string LowerAscii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

std::optional<SaveFileName> MakeSaveFileName(int32_t slot, std::string_view baseName) {
    const std::string relative = RelativeSaveName(slot, baseName);
    // An absolute name (with ":\" or a drive) would name a file outside the game folder; such
    // names are refused with the rest of the unsafe ones.
    if (relative.empty() || !IsSafeRelativePath(relative, true)) {
        return std::nullopt;
    }
    SaveFileName name;
    name.fullName = shellState().shell.ExecutableFolder + relative;
    name.cacheName = LowerAscii(name.fullName);
    return name;
}
