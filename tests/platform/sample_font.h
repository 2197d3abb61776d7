#pragma once
// A font file whose family no installed font has: DejaVu Sans with every "DejaVu Sans" of its name
// table (ASCII and UTF-16) renamed "Zeft Sample", a name of the same length.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

constexpr const char* SampleFontFamily = "Zeft Sample";

inline std::vector<uint8_t> SampleFontBytes() {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto replaceAll = [&bytes](const std::string& from, const std::string& to) {
        for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at)) {
            bytes.replace(at, from.size(), to);
        }
    };
    const auto wide = [](const std::string& text) {
        std::string result;
        for (const char c : text) {
            result += '\0';
            result += c;
        }
        return result;
    };
    replaceAll("DejaVu Sans", SampleFontFamily);
    replaceAll(wide("DejaVu Sans"), wide(SampleFontFamily));
    return {bytes.begin(), bytes.end()};
}
