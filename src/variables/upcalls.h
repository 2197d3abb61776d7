#pragma once
// What the variable store and compiled text ask of the floors above them: the system values and
// texts (identifiers 9,000,000 + n and 9,900,000 + n), the properties of the characters
// (9,100,000 - 9,189,999), the number of the current map, and the name that "\pic[n]" stands for.
// The application installs the answers when it makes its context; until then the store behaves as
// one without a bound state (system values 0, texts empty, writes dropped), no character exists,
// there is no map (-1) and every picture is "<<NotFound>>".

#include <cstdint>
#include <string>

struct VariableStore;

struct VariablesUpcalls {
    int32_t (*systemValue)(const VariableStore& store, int32_t n) = nullptr;
    void (*setSystemValue)(VariableStore& store, int32_t n, int32_t value) = nullptr;
    std::string (*systemString)(int32_t n) = nullptr;
    void (*setSystemString)(int32_t n, const std::string& text) = nullptr;

    // A character is named by its reference number: 0 and up a map event of the current map, -2
    // the player, -3 to -7 party members 1 to 5. Properties 0 to 8 are numbers, 9 the graphic
    // file. Each returns false, changing nothing, when the character does not exist.
    bool (*characterNumber)(int32_t character, int32_t property, int32_t& value) = nullptr;
    bool (*setCharacterNumber)(int32_t character, int32_t property, int32_t value) = nullptr;
    bool (*characterGraphic)(int32_t character, std::string& file) = nullptr;
    bool (*setCharacterGraphic)(int32_t character, const std::string& file) = nullptr;

    // The number of the current map, whose event self variables an access reaches.
    int32_t (*currentMapNumber)() = nullptr;
    // The picture's text or file name, for "\pic[n]".
    std::string (*pictureName)(int32_t number) = nullptr;
};

void InstallVariablesUpcalls(const VariablesUpcalls& upcalls);

// The installed answers, or those of a store without a bound state where none is installed.
int32_t AskedSystemValue(const VariableStore& store, int32_t n);
void StoreAskedSystemValue(VariableStore& store, int32_t n, int32_t value);
std::string AskedSystemString(int32_t n);
void StoreAskedSystemString(int32_t n, const std::string& text);
bool ReadCharacterProperty(int32_t character, int32_t property, int32_t& value);
bool WriteCharacterProperty(int32_t character, int32_t property, int32_t value);
bool ReadCharacterGraphicFile(int32_t character, std::string& file);
bool WriteCharacterGraphicFile(int32_t character, const std::string& file);
int32_t CurrentMapId();
std::string PictureNameForText(int32_t number);
