/*
 * Writes and reads whole files as raw bytes for tests. write_text creates any missing parent
 * folders first, and read_text returns the full contents, or an empty string if the file cannot be
 * opened.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quillmere::testing {

inline void write_text(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace quillmere::testing
