/*
 * Takes a package's file type from the part of its URL path after the last dot and lists the five
 * types the host downloads itself.
 */
#include "downloads/package_extension.hpp"

#include "host/text/ascii_case.hpp"

namespace quillmere {

std::string url_extension(const Url& url) {
  std::string path = url.pathname();
  size_t dot = path.rfind('.');
  // "/dl/App.MSI" gives "msi"; a dot in a folder name counts too, as "/v1.2/setup" gives
  // "2/setup".
  return ascii_lowercase(dot == std::string::npos ? path : path.substr(dot + 1));
}

std::string package_extension(std::string_view url) {
  auto parsed = parse_url(url);
  return parsed ? url_extension(*parsed) : "";
}

bool is_package_extension(std::string_view extension) {
  return extension == "exe" || extension == "msi" || extension == "dmg" || extension == "zip" || extension == "apk";
}

}  // namespace quillmere
