#include "catalog/snapshot_store.hpp"

#include "catalog/catalog_reader.hpp"
#include "host/config/app_config.hpp"
#include "host/files.hpp"
#include "host/folders.hpp"
#include "host/text/utf8.hpp"

namespace quillmere {
namespace fs = std::filesystem;

Result<fs::path> catalog_snapshot_path(const AppHandle& app) {
  auto folder = app_data_folder(app);
  if (!folder) return folder;
  return *folder / kCatalogFile;
}

Result<fs::path> installed_catalog_path(const AppHandle& app) {
  auto folder = resource_folder(app);
  if (!folder) return folder;
  return *folder / kCatalogFile;
}

Result<Json> load_catalog(const AppHandle& app) {
  AppConfig config = load_app_config(app);
  auto first = config.is_database_mode() ? catalog_snapshot_path(app) : installed_catalog_path(app);
  if (!first) return fail(first.error());
  // The JSON reader rejects malformed UTF-8 itself, so the separate UTF-8 pass runs only when
  // parsing fails: a file that is not UTF-8 counts as unreadable, and the installed one serves.
  if (auto text = read_file(*first)) {
    auto catalog = parse_catalog_document(*text);
    if (catalog || is_valid_utf8(*text)) return catalog;
  }
  auto installed = installed_catalog_path(app);
  if (!installed) return fail(installed.error());
  auto text = read_utf8_file(*installed);
  if (!text) return fail(text.error());
  return parse_catalog_document(*text);
}

}  // namespace quillmere
