#include "catalog/catalog_refresh.hpp"

#include <mutex>

#include "catalog/snapshot_store.hpp"
#include "host/config/app_config.hpp"
#include "host/files.hpp"
#include "host/folders.hpp"
#include "host/http/http_client.hpp"
#include "host/url/url.hpp"

namespace quillmere {

namespace {
// Two refreshes at once would write the same temporary file.
std::mutex refresh_lock;

Status replace_snapshot(const AppHandle& app, const std::string& body) {
  auto path = catalog_snapshot_path(app);
  if (!path) return fail(path.error());
  if (auto created = create_folders(path->parent_path()); !created) return created;
  std::lock_guard guard(refresh_lock);
  return replace_file_durably(*path, body);
}
}  // namespace

Result<std::string> refresh_catalog(const AppHandle& app) {
  AppConfig config = load_app_config(app);
  if (!config.is_database_mode()) return "html-mode";
  if (!config.database_url) return fail("Database URL is not configured.");
  auto url = parse_url(*config.database_url);
  if (!url) return fail("Database URL is invalid.");
  if (url->scheme() != "https") return fail("Database URL must use HTTPS.");

  auto response = http_get(url->href(), app.http);
  if (!response) return fail(response.error());
  if (auto status_error = http_status_error(response->status, response->reason, response->final_url))
    return fail(*status_error);
  if (!accepts_json(response->body)) return fail("Catalog endpoint did not return JSON.");
  if (auto replaced = replace_snapshot(app, response->body); !replaced) return fail(replaced.error());
  return "updated";
}

}  // namespace quillmere
