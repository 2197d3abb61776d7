#pragma once
// The text floor's part of the long-lived state: the font cache, the icon table, the message and
// choices handed over to the windows with what the windows publish, and the map scene's windows,
// published while the scene exists (the scene owns them).

#include "shell/live_record.h"
#include "text/fonts.h"
#include "text/icons.h"
#include "text/pending_message.h"

#include <set>
#include <string>

class ChoiceWindow;
class MessageWindow;

struct TextState {
    FontCache fontCache;
    IconTable icons;
    // Every reset pass starts it afresh.
    MessageWindowsState messages;
    // The inline images that could not be loaded, each reported once: texts are laid out and
    // drawn every frame, and the player could not get past a report that came back each time. The
    // reset pass and a load forget them (ForgetMissingInlineImages), so an image added since is
    // looked for again.
    std::set<std::string> missingInlineImages;
    MessageWindow* messageWindow = nullptr;
    ChoiceWindow* choiceWindow = nullptr;
};

inline LiveRecord<TextState> liveTextState;
inline TextState& textState() {
    return liveTextState.Get();
}

// Inline images that were missing are looked for, and reported, again.
inline void ForgetMissingInlineImages() {
    textState().missingInlineImages.clear();
}
