#pragma once
// The GLSL sources of shaders/, embedded at build time. Each program is built from the shared
// prelude followed by its own vertex and fragment sources.

namespace platform::shader_source {

extern const char PreludeGlsl[];
extern const char SpriteVert[];
extern const char SpriteFrag[];
extern const char FilterVert[];
extern const char CopyFrag[];
extern const char BlurFrag[];
extern const char HueFrag[];
extern const char InvertFrag[];
extern const char LevelsFrag[];
extern const char PresentVert[];
extern const char PresentFrag[];

} // namespace platform::shader_source
