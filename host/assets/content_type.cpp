/*
 * Maps an asset key's extension to a content type through a fixed table of sixteen entries, and
 * tells which of those types are text.
 */
#include "host/assets/content_type.hpp"
#include "host/text/ascii_case.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace quillmere {

std::string_view content_type_for_key(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes{{
      {".html", "text/html"}, {".css", "text/css"}, {".js", "text/javascript"},
      {".mjs", "text/javascript"}, {".json", "application/json"}, {".xml", "application/xml"},
      {".txt", "text/plain"}, {".svg", "image/svg+xml"}, {".png", "image/png"},
      {".webp", "image/webp"}, {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"},
      {".gif", "image/gif"}, {".ico", "image/x-icon"}, {".woff2", "font/woff2"},
      {".webmanifest", "application/manifest+json"},
  }};
  const auto slash = key.rfind('/');
  const auto dot = key.rfind('.');
  // Only a dot after the last slash starts an extension, so "/v1.2/readme" gets the fallback. The
  // extension runs from the last dot, so "a.tar.gz" is looked up as ".gz". Matching ignores ASCII
  // case, so ".PNG" gives image/png.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    const auto extension = key.substr(dot);
    for (const auto& [suffix, type] : kTypes) {
      if (equals_ignoring_ascii_case(extension, suffix)) return type;
    }
  }
  return "application/octet-stream";
}

bool is_text_content_type(std::string_view type) {
  return type.starts_with("text/") || type == "application/json" || type == "application/xml" ||
         type == "image/svg+xml" || type == "application/manifest+json";
}

}  // namespace quillmere
