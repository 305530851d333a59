/*
 * Turns a request target into an asset key and answers it from an asset set. The query and
 * fragment are cut off and the path is normalised into a key. Four candidate keys are then tried
 * in order, and the first one present is decompressed and given a type from its extension.
 */
#include "host/assets/asset_lookup.hpp"

#include "host/assets/content_type.hpp"
#include "host/url/code_points.hpp"
#include "host/url/percent_encoding.hpp"

namespace quillmere {

std::string asset_key_for_path(std::string_view path) {
  // Invalid UTF-8 after decoding becomes replacement characters.
  std::string text = encode_utf8(decode_utf8(percent_decode(path)));
  // An empty path means the site root. A lone "/" is erased to nothing and leaves the loop with no
  // segment, so it comes out as "/", while "" comes out as "/index.html".
  if (text.empty()) text = "index.html";
  else if (text.front() == '/') text.erase(0, 1);
  std::string key;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) key.append("/").append(text, start, end - start);
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

std::optional<std::string> resolve_asset_key(std::string_view path,
                                            const std::function<bool(std::string_view)>& exists) {
  const std::string key = asset_key_for_path(path);
  const std::string base = key == "/" ? "" : key;
  // For "/site/software" the tries are the key itself, "/site/software.html",
  // "/site/software/index.html", then the shell page, which answers any unmatched path when it is
  // present.
  for (const std::string& candidate : {key, base + ".html", base + "/index.html", std::string("/index.html")}) {
    if (exists(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string_view request_path(std::string_view target) {
  return target.substr(0, target.find_first_of("?#"));
}

Result<ServedAsset> serve_asset(const AssetSet& assets, std::string_view target) {
  auto key = resolve_asset_key(request_path(target), [&](std::string_view k) { return assets.contains(k); });
  if (!key) return fail("not found");
  auto body = decompress_asset(*assets.find(*key));
  if (!body) return fail(body.error());
  return ServedAsset{*key, std::string(content_type_for_key(*key)), std::move(*body)};
}

}  // namespace quillmere
