#pragma once
#include <string>
#include <string_view>

namespace quillmere {

// `text` without the Unicode White_Space characters at either end. Text that is not UTF-8
// is trimmed only of the ASCII ones.
std::string trim_white_space(std::string_view text);

}  // namespace quillmere
