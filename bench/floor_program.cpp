// zeft-floor-program PICTURE FRAMES: the least program that shows a picture at 60 frames a
// second. It opens a 640 x 480 window with an OpenGL 3.3 core context through SDL, as the game
// does, and draws the picture (a PAM image as the game's screen dump writes it) in one pass per
// frame, FRAMES times, paced to 16.65 ms a frame. With the picture "-" it is the empty SDL and GL
// program: it clears the window, shows it once and ends. Either way it prints
// "first present at monotonic T us" after its first present (the system's monotonic clock), and at
// its end "cpu C us in W us": the processor time from the first present until the driver finished
// drawing the last, and the wall time from the first present to the last.

#include "one_pass_picture.h"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <epoxy/gl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr std::chrono::microseconds kFrame{16650};

// The header lines up to ENDHDR, then width × height × 4 bytes.
bool ReadPam(const char* path, platform::RgbaImage& image) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line) && line != "ENDHDR") {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "WIDTH") {
            fields >> image.width;
        } else if (key == "HEIGHT") {
            fields >> image.height;
        }
    }
    image.pixels.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() == static_cast<size_t>(image.width) * image.height * 4;
}

int64_t CpuMicroseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

int64_t MonotonicMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zeft-floor-program PICTURE|- FRAMES\n");
        return 2;
    }
    const bool empty = std::string(argv[1]) == "-";
    platform::RgbaImage picture;
    if (!empty && !ReadPam(argv[1], picture)) {
        std::fprintf(stderr, "zeft-floor-program: %s is no picture\n", argv[1]);
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "zeft-floor-program: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth, kHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        std::fprintf(stderr, "zeft-floor-program: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    auto drawn = empty ? nullptr : OnePassPicture::Create(picture);
    if (!empty && !drawn) {
        std::fprintf(stderr, "zeft-floor-program: the picture cannot be drawn\n");
        return 1;
    }
    const int frames = empty ? 1 : std::max(1, std::atoi(argv[2]));
    auto deadline = std::chrono::steady_clock::now();
    int64_t firstCpu = 0;
    int64_t firstWall = 0;
    int64_t lastCpu = 0;
    int64_t lastWall = 0;
    for (int frame = 0; frame < frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
        }
        if (empty) {
            glClear(GL_COLOR_BUFFER_BIT);
        } else {
            drawn->Draw(kWidth, kHeight);
        }
        SDL_GL_SwapWindow(window);
        lastCpu = CpuMicroseconds();
        lastWall = MonotonicMicroseconds();
        if (frame == 0) {
            firstCpu = lastCpu;
            firstWall = lastWall;
            std::printf("first present at monotonic %lld us\n",
                        static_cast<long long>(MonotonicMicroseconds()));
            std::fflush(stdout);
        }
        deadline += kFrame;
        std::this_thread::sleep_until(deadline);
    }
    // The driver may hold the frames back until something needs their pixels: they are drawn
    // before the processor time is taken.
    glFinish();
    lastCpu = CpuMicroseconds();
    std::printf("cpu %lld us in %lld us\n", static_cast<long long>(lastCpu - firstCpu),
                static_cast<long long>(lastWall - firstWall));
    // Its GL objects go while the context is current.
    drawn.reset();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
