#pragma once
// The faces that stand in for the Windows faces that games name: the families to try, in order,
// before fontconfig's own substitution. Japanese gothic faces become IPA (P)Gothic, mincho faces
// IPA (P)Mincho; the fixed-pitch Windows faces take the fixed-pitch IPA faces.

#include <string>
#include <vector>

namespace platform {

// Empty for a face that has no stand-in. Names compare without regard to case.
const std::vector<std::string>& StandInFacesOf(const std::string& face);

} // namespace platform
