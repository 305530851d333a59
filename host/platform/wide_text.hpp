#pragma once
// Conversions between Windows' UTF-16 strings and the UTF-8 the rest of the program speaks.
#ifdef _WIN32
#include <string>
#include <string_view>

namespace quillmere::platform {

std::string utf8_from_wide(std::wstring_view text);
std::wstring wide_from_utf8(std::string_view text);

}  // namespace quillmere::platform
#endif
