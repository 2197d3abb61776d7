#pragma once
// Start-up's choice between a window and full screen, from Game.ini's WindowModeFlag (1 window,
// 0 full screen, -1 full screen with its own sizing), the desktop's colour depth and whether the
// previous start finished.

struct WindowModeChoice {
    // The WindowModeFlag setting afterwards.
    int windowModeFlag = 1;
    bool windowed = true;
    // A 24-bit desktop cannot show the window: full screen is forced, with a notice.
    bool depthNotice = false;
    // The previous start did not finish (Start 1): windowed, with a notice on what may help.
    bool unfinishedStartNotice = false;
};

WindowModeChoice ChooseWindowMode(int desktopBitsPerPixel, int windowModeFlag, int startFlag);
