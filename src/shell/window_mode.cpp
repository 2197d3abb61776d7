/*
 * Derives the start-up mode from Game.ini's flag: a 24-bit desktop turns a window (1) into full
 * screen with a notice, then an unfinished previous start forces a window with its own notice,
 * overriding that.
 */
#include "shell/window_mode.h"

WindowModeChoice ChooseWindowMode(int desktopBitsPerPixel, int windowModeFlag, int startFlag) {
    WindowModeChoice choice;
    choice.windowModeFlag = windowModeFlag;
    if (desktopBitsPerPixel == 24 && windowModeFlag == 1) {
        choice.windowModeFlag = 0;
        choice.depthNotice = true;
    }
    if (startFlag == 1) {
        choice.windowModeFlag = 1;
        choice.unfinishedStartNotice = true;
    }
    choice.windowed = choice.windowModeFlag == 1;
    return choice;
}
