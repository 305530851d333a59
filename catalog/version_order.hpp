#pragma once
// Versions compared as people mean them, step for step as frontend/shell/version-order.js
// does: numeric parts ("1.10" after "1.9"), dates written as versions, a leading "v" ignored,
// missing parts zero ("8.6" equals "8.6.0"), "+" build metadata ignored, and a pre-release
// before its release.
#include <optional>
#include <string_view>

namespace quillmere {

// -1, 0 or 1 as `a` is older than, the same as or newer than `b`; none when either has no
// number to compare ("latest", "").
std::optional<int> compare_versions(std::string_view a, std::string_view b);

}  // namespace quillmere
