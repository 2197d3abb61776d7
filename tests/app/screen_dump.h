/*
 * Parses a PAM dump. The first line must be "P7". Header lines up to "ENDHDR" fill the window
 * size, frame count with milliseconds, and renderer from "#" lines, plus WIDTH and HEIGHT; other
 * keys are ignored. Everything after the header becomes the pixels, and the dump is accepted only
 * if their length equals width × height × 4.
 */
#pragma once
// Reads the screen dump that zeft-game writes at shutdown (a PAM file, app/test_aids/test_aids.h).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// The game screen as zeft-game's screen dump holds it.
struct ScreenDump {
    int windowWidth = 0;
    int windowHeight = 0;
    int frames = 0;
    int milliseconds = 0;
    int width = 0;
    int height = 0;
    std::string renderer;
    std::vector<uint8_t> pixels;
};

inline std::optional<ScreenDump> ReadScreenDump(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    ScreenDump dump;
    if (!std::getline(in, line) || line != "P7") {
        return std::nullopt;
    }
    while (std::getline(in, line) && line != "ENDHDR") {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "#") {
            std::string what;
            fields >> what;
            if (what == "window") {
                char times = 0;
                // times absorbs the separator, so "# window 1280x960" yields 1280 and 960.
                fields >> dump.windowWidth >> times >> dump.windowHeight;
            } else if (what == "frames") {
                std::string in_;
                // in_ absorbs the word between the numbers, so "# frames 300 in 5012" yields 300
                // frames and 5012 milliseconds.
                fields >> dump.frames >> in_ >> dump.milliseconds;
            } else if (what == "renderer") {
                std::getline(fields >> std::ws, dump.renderer);
            }
        } else if (key == "WIDTH") {
            fields >> dump.width;
        } else if (key == "HEIGHT") {
            fields >> dump.height;
        }
    }
    dump.pixels.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A 640×480 screen needs exactly 1228800 bytes; with no WIDTH or HEIGHT line, only empty pixel
    // data passes.
    if (dump.pixels.size() !=
        static_cast<size_t>(dump.width) * static_cast<size_t>(dump.height) * 4) {
        return std::nullopt;
    }
    return dump;
}
