#pragma once
// The GLSL sources of shaders/, embedded at build time. Each program is built from the shared
// prelude followed by its own vertex and fragment sources.

namespace platform::shader_source {

extern const char PreludeGlsl[];
extern const char ShapeVert[];
extern const char ShapeFrag[];
extern const char PresentVert[];
extern const char PresentFrag[];

} // namespace platform::shader_source
