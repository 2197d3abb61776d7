/*
 * Rewrites a printf-style format so that an I64 length modifier after flags, width and precision
 * becomes ll; every other character, including each %% pair, is copied as it stands.
 */
#include "data/format_text.h"

#include <cstring>

std::string ToGlibcFormat(const char* format) {
    std::string result;
    for (const char* p = format; *p != '\0'; ++p) {
        result += *p;
        if (*p != '%') {
            continue;
        }
        if (p[1] == '%') {
            result += *++p;
            continue;
        }
        // Copy flags, width and precision, then replace an I64 length modifier.
        while (p[1] != '\0' && std::strchr("-+ #0123456789.*", p[1]) != nullptr) {
            result += *++p;
        }
        // For "%-8I64d" this gives "%-8lld": p moves onto the 4, so the loop goes on at the
        // conversion letter.
        if (std::strncmp(p + 1, "I64", 3) == 0) {
            result += "ll";
            p += 3;
        }
    }
    return result;
}
