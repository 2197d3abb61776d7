// Text pictures need the text renderer, which is not built yet; until then they show nothing.
#include "picture/picture_show.h"

void ShowTextPictureRange(int32_t, int32_t, const std::string&, const TextPictureValues&) {}
void ShowTextPicture(Picture&, const TextPictureValues&, std::string) {}
