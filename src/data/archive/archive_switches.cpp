/*
 * Holds the process-wide switches in the shared file-layer state; the setters only check or trim
 * their input and always return 0.
 */
#include "data/archive/archive_switches.h"

#include "data/archive/file_layer_state.h"
#include "platform/os/code_page.h"

namespace {

constexpr size_t MaxExtensionUnits = 63;
constexpr size_t MaxKeyTextBytes = 63;

} // namespace

ArchiveSwitches& archiveSwitches() {
    return fileLayerState().switches;
}

std::string ArchiveSearchExtension() {
    const std::string& extension = archiveSwitches().extension;
    return extension.empty() ? "DXA" : extension;
}

// The length is counted in UTF-16 units, not bytes. A length out of range clears the extension
// instead of keeping the earlier value.
int32_t SetArchiveExtension(const std::string& text) {
    const size_t units = platform::MultiByteToWide(platform::CodePageUtf8, text).size();
    archiveSwitches().extension = units == 0 || units > MaxExtensionUnits ? "" : text;
    return 0;
}

int32_t SetArchiveKeyText(const std::optional<std::string>& text) {
    if (text) {
        // Key texts are C texts: they end at their first zero.
        archiveSwitches().keyText = std::string(text->c_str()).substr(0, MaxKeyTextBytes);
    } else {
        archiveSwitches().keyText.reset();
    }
    return 0;
}

int32_t SetArchiveLookupOrder(int32_t order) {
    archiveSwitches().lookupOrder = order;
    return 0;
}
