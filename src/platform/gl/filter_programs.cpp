/*
 * Compiles the five filter programs together and sets their uniforms for each pass. Build stops at
 * the first program that fails and returns nothing; otherwise the programs move into a
 * FilterPrograms. Each Use call first binds its program through the state cache and passes the
 * source offset and clamp bounds, then sets that filter's own parameters.
 */
#include "platform/gl/filter_programs.h"

#include "platform/gl/shader_sources.h"

#include <algorithm>
#include <epoxy/gl.h>

namespace platform {

namespace {

void UseWithSource(GlStateCache& state, const ShaderProgram& program, const FilterSource& source) {
    // The program must be current first, because glUniform sets the uniforms of the program in
    // use.
    program.Use(state);
    glUniform2i(program.UniformLocation("sourceOffset"), source.offsetX, source.offsetY);
    glUniform2i(program.UniformLocation("sourceMin"), source.minX, source.minY);
    glUniform2i(program.UniformLocation("sourceMax"), source.maxX, source.maxY);
}

} // namespace

std::optional<FilterPrograms> FilterPrograms::Build(std::string& error) {
    using namespace shader_source;
    auto copy = ShaderProgram::Build(FilterVert, CopyFrag, error);
    // Each later build runs only if the one before it succeeded, so nothing is built after a
    // failure.
    auto blur = copy ? ShaderProgram::Build(FilterVert, BlurFrag, error) : std::nullopt;
    auto hue = blur ? ShaderProgram::Build(FilterVert, HueFrag, error) : std::nullopt;
    auto invert = hue ? ShaderProgram::Build(FilterVert, InvertFrag, error) : std::nullopt;
    auto levels = invert ? ShaderProgram::Build(FilterVert, LevelsFrag, error) : std::nullopt;
    if (!levels) {
        return std::nullopt;
    }
    // Checking levels alone is enough: it exists only if every earlier program was built.
    return FilterPrograms(std::move(*copy), std::move(*blur), std::move(*hue), std::move(*invert),
                          std::move(*levels));
}

FilterPrograms::FilterPrograms(ShaderProgram copy, ShaderProgram blur, ShaderProgram hue,
                               ShaderProgram invert, ShaderProgram levels)
    : copy_(std::move(copy)), blur_(std::move(blur)), hue_(std::move(hue)),
      invert_(std::move(invert)), levels_(std::move(levels)) {}

void FilterPrograms::UseCopy(GlStateCache& state, const FilterSource& source) const {
    UseWithSource(state, copy_, source);
}

void FilterPrograms::UseBlur(GlStateCache& state, const FilterSource& source, bool vertical,
                             const std::vector<float>& weights) const {
    UseWithSource(state, blur_, source);
    // Horizontal passes step (1, 0) and vertical passes step (0, 1).
    glUniform2i(blur_.UniformLocation("direction"), vertical ? 0 : 1, vertical ? 1 : 0);
    // At most 33 weights are sent, and radius is count − 1: 5 weights give radius 4. An empty list
    // sends radius −1 and no weights.
    const int count = std::min(static_cast<int>(weights.size()), 33);
    glUniform1i(blur_.UniformLocation("radius"), count - 1);
    glUniform1fv(blur_.UniformLocation("weights"), count, weights.data());
}

void FilterPrograms::UseHue(GlStateCache& state, const FilterSource& source,
                            const HsbFilter& filter) const {
    UseWithSource(state, hue_, source);
    glUniform1i(hue_.UniformLocation("absoluteHue"), filter.absoluteHue ? 1 : 0);
    glUniform1f(hue_.UniformLocation("hue"), static_cast<float>(filter.hue));
    // Saturation and brightness go as fractions of 255, so 51 becomes 0.2; hue is passed unscaled.
    glUniform1f(hue_.UniformLocation("saturationShift"),
                static_cast<float>(filter.saturation) / 255.0f);
    glUniform1f(hue_.UniformLocation("valueShift"), static_cast<float>(filter.brightness) / 255.0f);
}

void FilterPrograms::UseInvert(GlStateCache& state, const FilterSource& source) const {
    UseWithSource(state, invert_, source);
}

void FilterPrograms::UseLevels(GlStateCache& state, const FilterSource& source,
                               const LevelsFilter& filter) const {
    UseWithSource(state, levels_, source);
    // Levels are clamped to 0..255 before conversion, so out-of-range settings act as the nearest
    // end.
    const auto level = [](int value) { return static_cast<float>(std::clamp(value, 0, 255)); };
    glUniform1f(levels_.UniformLocation("inputLow"), level(filter.inputLow));
    glUniform1f(levels_.UniformLocation("inputHigh"), level(filter.inputHigh));
    glUniform1f(levels_.UniformLocation("exponent"),
                filter.gamma > 0 ? 100.0f / static_cast<float>(filter.gamma) : 1.0f);
    glUniform1f(levels_.UniformLocation("outputLow"), level(filter.outputLow));
    glUniform1f(levels_.UniformLocation("outputHigh"), level(filter.outputHigh));
}

} // namespace platform
