/*
 * Keeps one file-local copy of the installed links and forwards to them. An unset link leaves the
 * values at their defaults or does nothing.
 */
#include "text/text_host_links.h"

namespace {
TextHostLinks installed;
} // namespace

void SetTextHostLinks(const TextHostLinks& links) {
    installed = links;
}

const TextHostLinks& TextLinks() {
    return installed;
}

TextGameValues ReadTextGameValues() {
    TextGameValues values;
    if (installed.readGameValues != nullptr) {
        installed.readGameValues(values);
    }
    return values;
}

void ClearChoiceStartIndex() {
    if (installed.clearChoiceStartIndex != nullptr) {
        installed.clearChoiceStartIndex();
    }
}
