#pragma once
// The text floor's part of the long-lived state: the font cache, and the map scene's windows,
// published while the scene exists (the scene owns them).

#include "shell/live_record.h"
#include "text/fonts.h"

class ChoiceWindow;
class MessageWindow;

struct TextState {
    FontCache fontCache;
    MessageWindow* messageWindow = nullptr;
    ChoiceWindow* choiceWindow = nullptr;
};

inline LiveRecord<TextState> liveTextState;
inline TextState& textState() {
    return liveTextState.Get();
}
