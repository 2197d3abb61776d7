#pragma once
// A text-entry kit without the system's text input, for tests and scripted runs: the caller types
// into the active field with TypeText, SetComposition and PressKey.

#include "platform/input/text_entry.h"

namespace platform {

class ScriptedTextEntryKit final : public TextEntryKit {
public:
    // Whether the system's text input would be on now (a field is active).
    bool textInputOn = false;
    // The box last given for the candidate list, in game-screen pixels; all 0 before any.
    struct Box {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    } candidateList;

protected:
    void StartTextInput() override { textInputOn = true; }
    void StopTextInput() override { textInputOn = false; }
    void PlaceCandidateList(int x, int y, int width, int height, int, int) override {
        candidateList = {x, y, width, height};
    }
};

} // namespace platform
