#pragma once
// The picture floor's part of the long-lived state: the active game state, the pictures, the
// graphic cache and the screen mask.

#include "picture/active_game_state.h"
#include "picture/graphic_cache.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "picture/screen_mask.h"
#include "picture/screen_transition.h"
#include "shell/live_record.h"

struct PictureState {
    ScreenMask screenMask;
    ActiveGameState activeGameState;
    PictureList pictureList;
    PictureImageCache pictureImageCache;
    PictureReleaseRequests pictureReleaseRequests;
    GraphicCache graphicCache;
    ScreenTransitionState screenTransition;
};

inline LiveRecord<PictureState> livePictureState;
inline PictureState& pictureState() {
    return livePictureState.Get();
}
