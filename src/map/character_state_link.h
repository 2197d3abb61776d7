#pragma once
// The values of the running game's state that the player and the party read but that live above
// the map's floor: whether the members follow the player, and the player's add-on (shadow) number.
// The application installs the readers when it makes its context; until then the members follow
// and the number reads 0, the fresh state's values.

#include <cstdint>

struct CharacterStateLink {
    bool (*followersActive)() = nullptr;
    int16_t (*playerAddOnGraphic)() = nullptr;
};

void SetCharacterStateLink(const CharacterStateLink& link);
bool FollowersActive();
int16_t PlayerAddOnGraphic();
