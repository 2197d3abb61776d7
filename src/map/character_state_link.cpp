#include "map/character_state_link.h"

namespace {
CharacterStateLink installed;
} // namespace

void SetCharacterStateLink(const CharacterStateLink& link) {
    installed = link;
}

bool FollowersActive() {
    return installed.followersActive == nullptr || installed.followersActive();
}

int16_t PlayerAddOnGraphic() {
    return installed.playerAddOnGraphic != nullptr ? installed.playerAddOnGraphic() : 0;
}

int32_t MemberAddOnGraphic(size_t member) {
    return installed.memberAddOnGraphic != nullptr ? installed.memberAddOnGraphic(member) : -1;
}
