#pragma once
// The floor that the frame benchmarks compare the game with: a final picture drawn into the
// window in one pass (one textured quad, no blending), as little as any program showing that
// picture could draw per frame. Needs a current OpenGL 3.3 core context.

#include "platform/image/rgba_image.h"

#include <cstdint>
#include <memory>

class OnePassPicture {
public:
    // Null when the context cannot make the texture or the program.
    static std::unique_ptr<OnePassPicture> Create(const platform::RgbaImage& picture);
    ~OnePassPicture();
    OnePassPicture(const OnePassPicture&) = delete;
    OnePassPicture& operator=(const OnePassPicture&) = delete;

    // The picture over the whole window's back buffer.
    void Draw(int windowWidth, int windowHeight) const;

private:
    OnePassPicture() = default;
    uint32_t texture_ = 0;
    uint32_t program_ = 0;
    uint32_t vertexArray_ = 0;
};
