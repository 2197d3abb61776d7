/*
 * Supports FormatText and the message code around it. ToGlibcFormat rewrites each I64 length
 * modifier into ll before snprintf sees the format. ReplaceAll performs every substitution in one
 * left-to-right pass. IntToText gives short-lived decimal text from per-thread rotating buffers.
 */
#include "catalog/format_text.h"

#include <array>
#include <cstring>

std::string ToGlibcFormat(const char* format) {
    std::string result;
    for (const char* p = format; *p != '\0'; ++p) {
        result += *p;
        if (*p != '%') {
            continue;
        }
        // A "%%" is copied whole, so its second "%" is not read as a new conversion: in
        // "100%%I64d" the "I64d" stays literal.
        if (p[1] == '%') {
            result += *++p;
            continue;
        }
        // Copy flags, width and precision, then replace an I64 length modifier.
        while (p[1] != '\0' && std::strchr("-+ #0123456789.*", p[1]) != nullptr) {
            result += *++p;
        }
        // Tested only after the flags, width and precision, so "%08I64d" becomes "%08lld"; p then
        // sits on the '4' and the loop's ++p copies the 'd'.
        if (std::strncmp(p + 1, "I64", 3) == 0) {
            result += "ll";
            p += 3;
        }
    }
    return result;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) {
        return text;
    }
    size_t position = text.find(from);
    if (position == std::string::npos) {
        return text;
    }
    // Built once into a new text: replacing in place moves the rest of the text at every match.
    std::string result;
    result.reserve(text.size());
    size_t copied = 0;
    while (position != std::string::npos) {
        result.append(text, copied, position - copied);
        result.append(to);
        // The search resumes after the match, so text inserted from `to` is never rescanned:
        // replacing "aa" by "a" in "aaaa" gives "aa".
        copied = position + from.size();
        position = text.find(from, copied);
    }
    result.append(text, copied, std::string::npos);
    return result;
}

const char* IntToText(int32_t value) {
    // Each thread rotates through its own ten slots, so the ten-call limit counts only that
    // thread's calls.
    thread_local std::array<std::array<char, 256>, 10> buffers;
    thread_local size_t index = 0;
    index = (index + 1) % buffers.size();
    std::snprintf(buffers[index].data(), buffers[index].size(), "%d", static_cast<int>(value));
    return buffers[index].data();
}
