#pragma once
// How a request path names an asset: percent-decoded, empty segments dropped, then the path
// itself, with ".html", with "/index.html", and finally the shell page.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/assets/asset_set.hpp"
#include "host/result.hpp"

namespace quillmere {

// The key a request path turns into before the tries ("/site//software/" gives "/site/software").
std::string asset_key_for_path(std::string_view path);

// The first key of the four tries that `exists` accepts, or nothing.
std::optional<std::string> resolve_asset_key(std::string_view path,
                                            const std::function<bool(std::string_view)>& exists);

// A request target without its query and fragment ("/site/software/?surface=desktop").
std::string_view request_path(std::string_view target);

struct ServedAsset {
  std::string key;
  std::string content_type;
  std::string body;
};

// The decompressed asset a request target is answered with, or "not found".
Result<ServedAsset> serve_asset(const AssetSet& assets, std::string_view target);

}  // namespace quillmere
