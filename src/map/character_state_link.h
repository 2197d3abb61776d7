#pragma once
// The values of the running game's state that the player and the party read but that live above
// the map's floor: whether the members follow the player, the player's add-on (shadow) number and
// those of the five members. The application installs the readers when it makes its context; until
// then the members follow, the player's number reads 0 and each member's -1 (the player's), the
// fresh state's values.

#include <cstddef>
#include <cstdint>

struct CharacterStateLink {
    bool (*followersActive)() = nullptr;
    int16_t (*playerAddOnGraphic)() = nullptr;
    // Member 0 to 4: -1 takes the player's number, -2 or less none.
    int32_t (*memberAddOnGraphic)(size_t member) = nullptr;
};

void SetCharacterStateLink(const CharacterStateLink& link);
bool FollowersActive();
int16_t PlayerAddOnGraphic();
int32_t MemberAddOnGraphic(size_t member);
