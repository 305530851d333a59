#include "catalog/catalog_refresh.hpp"

#include <mutex>

#include "catalog/catalog_signature.hpp"
#include "catalog/snapshot_store.hpp"
#include "host/config/app_config.hpp"
#include "host/files.hpp"
#include "host/folders.hpp"
#include "host/http/http_client.hpp"
#include "host/url/url.hpp"

namespace quillmere {

namespace {
// Two refreshes at once would write the same temporary files, and each must compare against
// the catalog the other may be replacing.
std::mutex refresh_lock;

// The catalog is refused above what the program reads back from its snapshot, so a signed
// catalog too large to use never moves the version floor; a signature is a few hundred bytes.
GetLimits catalog_limits() {
  GetLimits limits;
  limits.max_body = kMaxReadBytes;
  limits.too_large = "The catalog is larger than the program can use (64 MiB).";
  return limits;
}

GetLimits signature_limits() {
  GetLimits limits;
  limits.max_body = 8 * 1024;
  limits.too_large = "The catalog signature is larger than a signature can be.";
  return limits;
}

// Snapshot first, signature second: until the second rename the pair does not verify, so no
// reader takes the new body under the old signature.
Status replace_snapshot(const AppHandle& app, const std::string& body, const std::string* signature) {
  auto path = catalog_snapshot_path(app);
  if (!path) return fail(path.error());
  if (auto created = create_folders(path->parent_path()); !created) return created;
  if (auto replaced = replace_file_durably(*path, body); !replaced || !signature) return replaced;
  auto signature_path = catalog_signature_path(app);
  if (!signature_path) return fail(signature_path.error());
  return replace_file_durably(*signature_path, *signature);
}

enum class Verdict { Replace, Unchanged };

// The checks a signed catalog passes before anything is written, after its signature verified:
// newer than the held one (the same one again changes nothing), and not expired.
Result<Verdict> check_signed_catalog(const AppHandle& app, const AppConfig& config, const CatalogSignature& signature,
                                     const std::string& body) {
  auto held = held_signed_catalog(app, config);
  // A crash between the two renames leaves a pair that does not verify; its signature still
  // says, under a configured key, which version had been reached.
  auto floor = held ? std::optional(held->signature.version) : kept_signature_version(app, config);
  if (floor && (signature.version < *floor || (signature.version == *floor && (!held || body != held->body))))
    return fail("Catalog is older than the one already in use.");
  if (signature.expires <= std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()))
    return fail("Catalog has expired.");
  return floor && signature.version == *floor ? Verdict::Unchanged : Verdict::Replace;
}
}  // namespace

Result<std::string> refresh_catalog(const AppHandle& app, CatalogOwner& catalog) {
  AppConfig config = load_app_config(app);
  if (!config.is_database_mode()) return "html-mode";
  if (!config.database_url) return fail("Database URL is not configured.");
  auto url = parse_url(*config.database_url);
  if (!url) return fail("Database URL is invalid.");
  if (url->scheme() != "https") return fail("Database URL must use HTTPS.");

  auto response = http_get(url->href(), app.http, catalog_limits());
  if (!response) return fail(response.error());
  if (auto status_error = http_status_error(response->status, response->reason, response->final_url))
    return fail(*status_error);
  if (!accepts_json(response->body)) return fail("Catalog endpoint did not return JSON.");
  if (config.catalog_public_keys.empty()) {
    std::lock_guard guard(refresh_lock);
    auto replaced = catalog.replace_files([&] { return replace_snapshot(app, response->body, nullptr); });
    if (!replaced) return fail(replaced.error());
    catalog.current(app);  // built here, on the refresh's task, not by the next request
    return "updated";
  }

  auto signature_file = http_get(url->href() + ".minisig", app.http, signature_limits());
  if (!signature_file) return fail(signature_file.error());
  if (http_status_error(signature_file->status, signature_file->reason, signature_file->final_url))
    return fail("Catalog signature is missing.");
  auto signature = verify_catalog_signature(signature_file->body, response->body, config.catalog_public_keys);
  if (!signature) return fail(signature.error());
  std::lock_guard guard(refresh_lock);
  auto verdict = check_signed_catalog(app, config, *signature, response->body);
  if (!verdict) return fail(verdict.error());
  if (*verdict == Verdict::Replace) {
    auto replaced =
        catalog.replace_files([&] { return replace_snapshot(app, response->body, &signature_file->body); });
    if (!replaced) return fail(replaced.error());
    catalog.current(app);
  }
  return "updated";
}

}  // namespace quillmere
