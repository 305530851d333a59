/*
 * Outside database mode answers the asset host's "/site/"; otherwise the configured site with its
 * trailing slashes cut to one, "a//" giving "a/".
 */
#include "host/config/site_url.hpp"

#include "host/platform/asset_origin.hpp"

namespace quillmere {

std::string site_url(const AppConfig& config) {
  if (!config.is_database_mode()) return std::string(platform::kAssetHostOrigin) + "/site/";
  std::string root = config.site_url;
  while (!root.empty() && root.back() == '/') root.pop_back();
  return root + "/";
}

}  // namespace quillmere
