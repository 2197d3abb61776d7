#pragma once
// The frame that the test-play overlays share: a copy of the screen taken when the overlay opens,
// pages drawn over a darkened copy of it, and the page wait, whose polls are the only thing that
// runs while the overlay is open (window messages and input samples; the game stands still).

#include <functional>
#include <string>

namespace platform {
class GameScreen;
}
struct InputState;

// The default font of the test-play overlays and the F8 overlay: the catalog face of "Meiryo",
// size 11, anti-aliased, thickness 5.
void SetOverlayFont();
// A catalog text as a string of its own (a lookup's text lasts only 30 further lookups).
std::string OverlayText(const char16_t* key);

// What a poll of the page wait decides.
enum class OverlayPoll {
    Stay, // nothing happened: wait 16 milliseconds and poll again
    Done, // the page was turned or the overlay closed
};

class OverlayFrame {
public:
    // Captures the screen and sets the overlay font. Without a main screen there is nothing to
    // show: Open() is false.
    OverlayFrame();
    // Deletes the captured image and gives the default font the message font size again.
    ~OverlayFrame();
    OverlayFrame(const OverlayFrame&) = delete;
    OverlayFrame& operator=(const OverlayFrame&) = delete;

    bool Open() const { return screen_ != nullptr; }
    platform::GameScreen& Screen() { return *screen_; }

    // The captured screen, opaque, darkened by a black box at alpha 190.
    void DrawPageBackground();
    // Presents the page, then polls until the poll function answers Done (true) or the window
    // is being closed (false: the game state is then -1).
    bool WaitOnPage(const std::function<OverlayPoll(const InputState&)>& poll);

private:
    platform::GameScreen* screen_ = nullptr;
    int captured_ = -1;
};
