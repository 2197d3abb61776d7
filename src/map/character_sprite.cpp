#include "map/character_sprite.h"

void CharacterSprite::DrawCharacterSprite() {}

void CharacterSprite::LoadCharacterSprite() {}

CharacterSprite ConstructCharacterSprite(Game_Character& character) {
    CharacterSprite sprite;
    sprite.character = &character;
    return sprite;
}
