#pragma once
// The programs of the image filters. Each pass writes the viewport's area and reads, for each
// pixel, the source texel at its window position plus an offset, kept inside the source area (edge
// texels repeat). The source is read from texture unit 0.

#include "platform/image/image_filter.h"
#include "platform/gl/shader_program.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct FilterSource {
    int offsetX = 0;
    int offsetY = 0;
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
};

class FilterPrograms {
public:
    static std::optional<FilterPrograms> Build(std::string& error);

    void UseCopy(GlStateCache& state, const FilterSource& source) const;
    // One axis of the blur; the weights come from GaussianWeights.
    void UseBlur(GlStateCache& state, const FilterSource& source, bool vertical,
                 const std::vector<float>& weights) const;
    void UseHue(GlStateCache& state, const FilterSource& source, const HsbFilter& filter) const;
    void UseInvert(GlStateCache& state, const FilterSource& source) const;
    void UseLevels(GlStateCache& state, const FilterSource& source,
                   const LevelsFilter& filter) const;

private:
    FilterPrograms(ShaderProgram copy, ShaderProgram blur, ShaderProgram hue, ShaderProgram invert,
                   ShaderProgram levels);
    ShaderProgram copy_;
    ShaderProgram blur_;
    ShaderProgram hue_;
    ShaderProgram invert_;
    ShaderProgram levels_;
};

} // namespace platform
