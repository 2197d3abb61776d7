#pragma once
// The text floor's part of the long-lived state: the font cache, the icon table, the message and
// choices handed over to the windows with what the windows publish, and the map scene's windows,
// published while the scene exists (the scene owns them).

#include "shell/live_record.h"
#include "text/fonts.h"
#include "text/icons.h"
#include "text/pending_message.h"

class ChoiceWindow;
class MessageWindow;

struct TextState {
    FontCache fontCache;
    IconTable icons;
    // Every reset pass starts it afresh.
    MessageWindowsState messages;
    MessageWindow* messageWindow = nullptr;
    ChoiceWindow* choiceWindow = nullptr;
};

inline LiveRecord<TextState> liveTextState;
inline TextState& textState() {
    return liveTextState.Get();
}
