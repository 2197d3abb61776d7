#include "app/text_links.h"

#include "app/context.h"
#include "text/font_glyphs.h"

void InstallTextLinks() {
    UseFontCacheGlyphs();
}

bool MessageOrChoiceWindowShown() {
    return ctx().messages.WindowShown != 0;
}
