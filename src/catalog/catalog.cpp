#include "catalog/catalog.h"

#include <array>
#include <map>
#include <mutex>

int32_t UiLanguage = 1;

namespace {

constexpr char kMissText[] = "<ERROR STRING>";
constexpr char16_t kMissTextW[] = u"<ERROR STRING>";
constexpr int32_t kRingSize = 30;

// The texts of one language, keyed by the Japanese text; each lookup owns one.
struct CatalogTable {
    std::map<std::u16string, std::u16string> texts;
    int32_t builtFor = -1;
};

// Owns every text that GetCatalogText returns on a hit.
struct CatalogResultRing {
    std::array<std::string, kRingSize> slots;
    int32_t position = 0;
};

// Lookups may also come from the transfer worker; one lock covers a whole lookup of either kind.
std::mutex lookupMutex;

void RebuildIfLanguageChanged(CatalogTable& table) {
    if (table.builtFor == UiLanguage) {
        return;
    }
    table.texts.clear();
    table.builtFor = UiLanguage;
    if (UiLanguage != 0 && UiLanguage != 1) {
        return;
    }
    // Later rows of a repeated key replace the text of earlier ones.
    for (const CatalogRow& row : CatalogRows()) {
        table.texts.insert_or_assign(row.key, UiLanguage == 0 ? row.key : row.english);
    }
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Appends the UTF-8 form of text up to its first zero; a surrogate without its partner becomes
// U+FFFD.
void AppendAsUtf8(std::string& out, std::u16string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    for (size_t i = 0; i < text.size() && text[i] != 0; ++i) {
        const char16_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            const char32_t high = unit - 0xD800;
            const char32_t low = text[i + 1] - 0xDC00;
            AppendUtf8(out, 0x10000 + (high << 10) + low);
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
}

} // namespace

std::string CatalogTextToUtf8(std::u16string_view text) {
    std::string out;
    AppendAsUtf8(out, text);
    return out;
}

const char* GetCatalogText(std::u16string key) {
    std::lock_guard lock(lookupMutex);
    static CatalogTable table;
    RebuildIfLanguageChanged(table);
    const auto found = table.texts.find(key);
    if (found == table.texts.end()) {
        return kMissText;
    }
    static CatalogResultRing ring;
    ring.position = (ring.position + 1) % kRingSize;
    std::string& slot = ring.slots[ring.position];
    // Converted in place, so the slot keeps its storage when the new text fits.
    slot.clear();
    AppendAsUtf8(slot, found->second);
    return slot.c_str();
}

const char16_t* GetCatalogTextW(std::u16string key) {
    std::lock_guard lock(lookupMutex);
    static CatalogTable table;
    RebuildIfLanguageChanged(table);
    const auto found = table.texts.find(key);
    if (found == table.texts.end()) {
        return kMissTextW;
    }
    return found->second.c_str();
}
