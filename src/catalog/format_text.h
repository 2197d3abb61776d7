#pragma once
// printf-style formatting of the runtime's messages into a string. Catalog texts are written with
// the Windows conversion "%I64d"; it is read as glibc's 64-bit conversion.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The format with every "I64" length modifier turned into "ll".
std::string ToGlibcFormat(const char* format);

template <typename... Args> std::string FormatText(const char* format, Args... args) {
    const std::string glibcFormat = ToGlibcFormat(format);
    const int length = std::snprintf(nullptr, 0, glibcFormat.c_str(), args...);
    if (length < 0) {
        return format;
    }
    std::string result(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(result.data(), result.size(), glibcFormat.c_str(), args...);
    result.resize(static_cast<size_t>(length));
    return result;
}

// Every occurrence of from replaced by to, left to right; an empty from changes nothing.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

// The decimal text of value, from a ring of ten buffers: valid until ten more calls.
const char* IntToText(int32_t value);
