#pragma once
// Paths as the UTF-8 text that records store, and back. `path::string()` and the narrow
// constructor use the ANSI code page on Windows, which garbles any name outside it.
#include <filesystem>
#include <string>
#include <string_view>

namespace quillmere {

inline std::string utf8_from_path(const std::filesystem::path& path) {
  auto text = path.u8string();
  return std::string(text.begin(), text.end());
}

inline std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace quillmere
