#pragma once
// The sprite of one character. Character images are not loaded yet, so a sprite draws nothing.

#include "map/character.h"

class CharacterSprite {
public:
    // Draws the bound character at its screen position, loading its image first when needed.
    void DrawCharacterSprite();
    // Reloads the character's chip image at once.
    void LoadCharacterSprite();

    // The character it is bound to; it outlives the sprite (sprites are rebuilt on every map
    // change and reset).
    Game_Character* character = nullptr;
};

CharacterSprite ConstructCharacterSprite(Game_Character& character);
