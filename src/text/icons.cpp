#include "text/icons.h"

void LoadIcons() {}
