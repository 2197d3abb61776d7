/*
 * Forwards questions the variable code cannot answer itself to functions the application installs
 * through InstallVariablesUpcalls. Each wrapper reads one slot of the installed table. When that
 * slot is empty, reads fall back to 0, an empty string, false, NoMap or the "<<NotFound>>" text,
 * and writes do nothing.
 */
#include "variables/upcalls.h"

namespace {

VariablesUpcalls installedVariablesUpcalls;

constexpr int32_t NoMap = -1;
constexpr const char* PictureNotFound = "<<NotFound>>";

} // namespace

void InstallVariablesUpcalls(const VariablesUpcalls& upcalls) {
    // Replaces the whole table at once; a slot left empty returns its wrapper to the fallback.
    installedVariablesUpcalls = upcalls;
}

int32_t AskedSystemValue(const VariableStore& store, int32_t n) {
    const auto call = installedVariablesUpcalls.systemValue;
    return call != nullptr ? call(store, n) : 0;
}

void StoreAskedSystemValue(VariableStore& store, int32_t n, int32_t value) {
    if (const auto call = installedVariablesUpcalls.setSystemValue) {
        call(store, n, value);
    }
}

std::string AskedSystemString(int32_t n) {
    const auto call = installedVariablesUpcalls.systemString;
    return call != nullptr ? call(n) : std::string();
}

void StoreAskedSystemString(int32_t n, const std::string& text) {
    if (const auto call = installedVariablesUpcalls.setSystemString) {
        call(n, text);
    }
}

// False when no function is installed, and value is not written here.
bool ReadCharacterProperty(int32_t character, int32_t property, int32_t& value) {
    const auto call = installedVariablesUpcalls.characterNumber;
    return call != nullptr && call(character, property, value);
}

bool WriteCharacterProperty(int32_t character, int32_t property, int32_t value) {
    const auto call = installedVariablesUpcalls.setCharacterNumber;
    return call != nullptr && call(character, property, value);
}

bool ReadCharacterGraphicFile(int32_t character, std::string& file) {
    const auto call = installedVariablesUpcalls.characterGraphic;
    return call != nullptr && call(character, file);
}

bool WriteCharacterGraphicFile(int32_t character, const std::string& file) {
    const auto call = installedVariablesUpcalls.setCharacterGraphic;
    return call != nullptr && call(character, file);
}

int32_t CurrentMapId() {
    const auto call = installedVariablesUpcalls.currentMapNumber;
    // -1 when no function reports the map.
    return call != nullptr ? call() : NoMap;
}

std::string PictureNameForText(int32_t number) {
    const auto call = installedVariablesUpcalls.pictureName;
    // Without an installed function, "<<NotFound>>" is returned as the name.
    return call != nullptr ? call(number) : PictureNotFound;
}
