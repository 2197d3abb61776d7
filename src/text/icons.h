#pragma once
// The icon table: the small images that '\i[n]' puts into a text, numbered by the icon list file
// "EncodedIconList.xxxxx" of BasicData or, without it, by their file names "icon" + digits +
// ".png".

void LoadIcons();
