#pragma once
// Which addresses name a package file: the one rule the download hook, the window backends and
// the request checks share.
#include <string>
#include <string_view>

#include "host/url/url.hpp"

namespace quillmere {

// The text after the last "." of the URL's path (the whole path without one), in ASCII lower case.
std::string url_extension(const Url& url);
// The same for an address given as text ("" when it does not parse).
std::string package_extension(std::string_view url);
// "exe", "msi", "dmg", "zip" or "apk": the files the host downloads itself.
bool is_package_extension(std::string_view extension);

}  // namespace quillmere
