#pragma once
// Punycode (RFC 3492), the encoding of a Unicode label inside "xn--".

#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

std::optional<std::string> punycode_encode(std::u32string_view input);
std::optional<std::u32string> punycode_decode(std::string_view input);

}  // namespace quillmere
