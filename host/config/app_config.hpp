#pragma once
// "app-config.json" in the resource folder: how the host gets its catalog and which site the
// shell frames. Read anew on every use.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/app_handle.hpp"
#include "host/json/json.hpp"

namespace quillmere {

inline constexpr const char* kAppConfigFile = "app-config.json";
inline constexpr const char* kDefaultSiteUrl = "https://quillmere.app/";

struct AppConfig {
  std::string mode = "html";
  std::string site_url = kDefaultSiteUrl;
  std::optional<std::string> database_url;
  std::optional<std::string> config_version;
  std::optional<std::string> version;
  std::optional<std::uint64_t> code;
  std::optional<std::uint64_t> refresh_seconds = 3600;
  std::optional<std::string> edition;
  // "catalogPublicKey": the minisign public keys (base64 lines) that may sign a refreshed
  // catalog, the current one and the next. Empty: catalogs are taken unsigned.
  std::vector<std::string> catalog_public_keys;

  bool is_database_mode() const { return mode == "database"; }
  bool operator==(const AppConfig&) const = default;
};

// Never fails: a missing, unreadable or malformed file gives the defaults, silently.
AppConfig load_app_config(const AppHandle& app);
// The reading rules on the file's text; nothing when the file is unusable as a whole.
std::optional<AppConfig> parse_app_config(std::string_view text);
// The eight reported keys in their declared order; the catalog keys are not reported.
OrderedJson app_config_to_json(const AppConfig& config);

}  // namespace quillmere
