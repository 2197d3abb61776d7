// The arrangement of the saved input permissions: pairs of button and walking flags in the order
// decide, cancel, sub, down, left, right, up; the 256 keys; the mouse and pad flags.

#include "save/input_permission_copy.h"

#include <gtest/gtest.h>

namespace {

TEST(InputPermissionCopy, BytesFollowTheSavedArrangement) {
    InputState input;
    for (int b = 0; b < ButtonCount; ++b) {
        input.buttonPermissions[static_cast<size_t>(b)] = static_cast<uint8_t>(10 + b);
        input.walkingPermissions[static_cast<size_t>(b)] = static_cast<uint8_t>(20 + b);
    }
    input.keyPermissions[0] = 1;
    input.keyPermissions[255] = 2;
    input.mousePermission = 30;
    input.padPermission = 31;

    ActiveGameState state;
    CopyInputPermissionsToState(input, state);
    // Group flags 0..6 are the buttons decide, cancel, sub, up, down, left, right; 7..13 walking.
    const std::array<uint8_t, 14> expected{10, 20, 11, 21, 12, 22, 14, 24, 15, 25, 16, 26, 13, 23};
    EXPECT_EQ(state.permissions.InputSwitchPermissions, expected);
    EXPECT_EQ(state.permissions.KeyPermissions[0], 1);
    EXPECT_EQ(state.permissions.KeyPermissions[255], 2);
    EXPECT_EQ(state.permissions.FurtherPermissions, (std::array<uint8_t, 2>{30, 31}));

    InputState restored;
    RestoreInputPermissionsFromState(state, restored);
    EXPECT_EQ(restored.buttonPermissions, input.buttonPermissions);
    EXPECT_EQ(restored.walkingPermissions, input.walkingPermissions);
    EXPECT_EQ(restored.keyPermissions, input.keyPermissions);
    EXPECT_EQ(restored.mousePermission, 30);
    EXPECT_EQ(restored.padPermission, 31);
}

} // namespace
