#include "install/zip_entry_name.hpp"

#include <algorithm>
#include <array>

#include "host/text/ascii_case.hpp"
#include "host/text/utf8.hpp"

namespace quillmere {

namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_separator(char c) { return c == '/' || c == '\\'; }

// "C:" anywhere would make Windows restart the path at that drive when the parts are joined.
bool has_drive_prefix(std::string_view part) { return part.size() >= 2 && is_ascii_letter(part[0]) && part[1] == ':'; }

// Windows opens these names as devices in any folder and with any extension ("nul.txt").
bool names_device(std::string_view part) {
  std::string_view stem = part.substr(0, part.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  static constexpr std::array<std::string_view, 6> kDevices{"con", "prn", "aux", "nul", "conin$", "conout$"};
  for (auto device : kDevices)
    if (equals_ignoring_ascii_case(stem, device)) return true;
  if (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9')
    return equals_ignoring_ascii_case(stem.substr(0, 3), "com") || equals_ignoring_ascii_case(stem.substr(0, 3), "lpt");
  return false;
}

}  // namespace

bool names_directory(std::string_view name) { return !name.empty() && is_separator(name.back()); }

std::optional<std::vector<std::string>> safe_entry_parts(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  // Windows names files in UTF-16: a name that is not UTF-8 has no file name there.
  if (!is_valid_utf8(name)) return std::nullopt;
  // A leading separator is a root, and "\\server", "\\?\" and "\\.\" prefixes all start with one.
  if (name.empty() || is_separator(name.front())) return std::nullopt;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !is_separator(name[end])) ++end;
    std::string_view part = name.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    if (has_drive_prefix(part) || names_device(part)) return std::nullopt;
    parts.emplace_back(part);
  }
  // A name that comes back to the top folder names no file or folder of its own.
  if (parts.empty()) return std::nullopt;
  return parts;
}

}  // namespace quillmere
