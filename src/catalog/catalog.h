#pragma once
// The message catalog: the runtime's own messages are written in Japanese and looked up here in the
// display language.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Display language of the runtime's own messages: 0 Japanese, 1 English, any other value none.
// 1 before start-up has run.
extern int32_t UiLanguage;

// The text of a key in UTF-8. A hit stays valid until 30 further lookups have found their keys;
// a miss, or a language other than 0 and 1, gives "<ERROR STRING>", valid for the whole run.
const char* GetCatalogText(std::u16string key);

// The text of a key in UTF-16, held by this lookup's own table: valid until the first call after
// UiLanguage has changed. A miss gives the wide "<ERROR STRING>".
const char16_t* GetCatalogTextW(std::u16string key);

// The UTF-8 form of a UTF-16 text up to its first zero unit, as the lookups return it; a surrogate
// without its partner becomes U+FFFD.
std::string CatalogTextToUtf8(std::u16string_view text);

struct CatalogRow {
    const char16_t* key;
    const char16_t* english;
};

// Every row of the catalog in its fixed order; later rows of a repeated key win.
std::span<const CatalogRow> CatalogRows();
