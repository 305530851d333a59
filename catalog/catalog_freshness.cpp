#include "catalog/catalog_freshness.hpp"

#include "catalog/snapshot_store.hpp"
#include "host/config/app_config.hpp"

namespace quillmere {

OrderedJson catalog_freshness(const AppHandle& app) {
  OrderedJson answer{{"expired", false}, {"expires", nullptr}, {"updatedAt", nullptr}};
  AppConfig config = load_app_config(app);
  if (!config.is_database_mode() || config.catalog_public_keys.empty()) return answer;
  auto held = held_signed_catalog(app, config);
  if (!held) return answer;
  auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  answer["expired"] = held->signature.expires <= now;
  answer["expires"] = format_utc_time(held->signature.expires);
  if (held->kept_at) answer["updatedAt"] = format_utc_time(*held->kept_at);
  return answer;
}

}  // namespace quillmere
