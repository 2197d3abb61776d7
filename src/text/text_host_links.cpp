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

void PlayWindowSound(int32_t entry) {
    if (installed.playSoundEffect != nullptr) {
        installed.playSoundEffect(entry);
    }
}
