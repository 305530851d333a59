#pragma once
// Paths to and from the UTF-8 text the program speaks. std::filesystem::path's narrow
// constructor and string() use the ANSI code page on Windows, which loses other characters.
#include <filesystem>
#include <string>
#include <string_view>

namespace quillmere::platform {

inline std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8_from_path(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace quillmere::platform
