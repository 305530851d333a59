#pragma once

#include <filesystem>
#include <string>

namespace quillmere::platform {

// The system would cut a name at a NUL and open another path or address.
inline bool holds_nul(const std::filesystem::path& path) {
  return path.native().find(std::filesystem::path::value_type{}) != std::filesystem::path::string_type::npos;
}
inline bool holds_nul(const std::string& text) { return text.find('\0') != std::string::npos; }

}  // namespace quillmere::platform
