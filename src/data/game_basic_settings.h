#pragma once
// The game-wide settings of Game.dat, one object for the whole run. The lists hold at least 35
// setting bytes, 22 shorts and 13 texts (a Game.dat may grow them); the named accessors read
// single entries of the lists and hold no value of their own.

#include <cstdint>
#include <string>
#include <vector>

struct GameBasicSettings {
    GameBasicSettings();

    std::vector<int8_t> settingBytes; // 35 entries
    std::vector<int16_t> shorts;      // 22 entries
    // -1 until Game.dat has been read, then 1 when its texts are UTF-8, else 0.
    int32_t TextIsUtf8 = -1;
    std::vector<std::string> texts; // 13 entries, UTF-8

    // Setting bytes.
    int TileSize() const { return settingBytes[0]; }
    // 8: character graphics have eight directions; else four.
    int CharacterGraphicDirections() const { return settingBytes[1]; }
    // 8 or 4 directions of movement.
    int MoveDirectionCount() const { return settingBytes[2]; }
    // 1: MIDI music through the outside player.
    int UseMidiPlayer() const { return settingBytes[3]; }
    int FrameRate() const { return settingBytes[4]; }
    // 1: characters are drawn with their shadow graphic.
    int DrawShadows() const { return settingBytes[5]; }
    int MidiPlayerOption() const { return settingBytes[6]; }
    // 3 or 5 animation patterns of character chips.
    int AnimationPatternCount() const { return settingBytes[7]; }
    // 1: characters move two half-tiles per step.
    int CharacterStep() const { return settingBytes[8]; }
    int CharacterOption() const { return settingBytes[9]; }
    // The three text-rendering values, index 0 to 2.
    int TextRenderingValue(int index) const { return settingBytes[10 + index]; }
    int TextOption() const { return settingBytes[14]; }
    // The two values that start-up raises to at least 4, index 0 and 1.
    int StartupMinimumValue(int index) const { return settingBytes[15 + index]; }
    // Modulo 100: the code page of the game's texts and its font list (1 Japanese).
    int TextCode() const { return settingBytes[17]; }
    // 1: the screen is stretched smoothly onto the window.
    int SmoothScaling() const { return settingBytes[18]; }
    // 1: the game keeps running while its window is inactive.
    int RunWhileInactive() const { return settingBytes[19]; }
    // Language of the runtime's own messages for a Japanese-code game.
    int MessageLanguage() const { return settingBytes[20]; }
    // 0: the screen is 20 by 15 tiles; 1 or more: the stored screen size.
    int ScreenSizeStored() const { return settingBytes[21]; }
    // Permission flags of the function keys and test aids, index 0 to 11 (setting bytes 22 to 33).
    int FunctionKeyPermission(int index) const { return settingBytes[22 + index]; }
    // 0: character animation goes back and forth; else in one direction.
    int AnimationOrder() const { return settingBytes[34]; }

    // Shorts.
    // Distance per frame step at speed level 0 to 6; second picks the second of the pair.
    int MoveSpeed(int level, bool second) const { return shorts[1 + 2 * level + (second ? 1 : 0)]; }
    int DataFormatVersion() const { return shorts[15]; }
    int ScreenWidth() const { return shorts[16]; }
    int ScreenHeight() const { return shorts[17]; }
    // Version of the editor that wrote the data, major * 100 + minor.
    int EditorVersion() const { return shorts[18]; }

    // Texts.
    const std::string& GameTitle() const { return texts[0]; }
    // Gathered from scattered bytes of Game.dat; nothing reads it.
    const std::string& ScatteredText() const { return texts[2]; }
    // Font names of the font slots 0 to 3.
    const std::string& FontName(int slot) const { return texts[3 + slot]; }
    // Graphic file of the player character at the start.
    const std::string& StartPlayerGraphic() const { return texts[7]; }
    // Shown after the title in the window title and the status line.
    const std::string& TitleSuffix() const { return texts[8]; }
};

// Fills the object with the defaults used when no Game.dat has been read.
void ConstructGameBasicSettings(GameBasicSettings& settings);
