#include "text/fonts.h"

void ChooseDefaultFont() {}

void LoadIcons() {}
