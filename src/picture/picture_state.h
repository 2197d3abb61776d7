#pragma once
// The picture floor's part of the long-lived state: the pictures, their image cache and the
// screen mask.

#include "game/active_game_state.h"
#include "game/graphic_cache.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "picture/screen_mask.h"
#include "shell/live_record.h"

struct PictureState {
    ScreenMask screenMask;
    PictureList pictureList;
    PictureImageCache pictureImageCache;
    PictureReleaseRequests pictureReleaseRequests;
};

inline LiveRecord<PictureState> livePictureState;
inline PictureState& pictureState() {
    return livePictureState.Get();
}
