#include "host/commands/open_install_folder.hpp"

#include <algorithm>
#include <filesystem>

#include "catalog/installed_match.hpp"
#include "host/platform/utf8_path.hpp"
#include "install/install_log.hpp"
#include "install/package_file.hpp"
#include "install/path_checks.hpp"

namespace quillmere {
namespace fs = std::filesystem;

namespace {
// Where Windows' installed-programs list says an app found on this PC lives, for an app that
// Quillmere did not record.
std::optional<std::string> detected_location(const AppHandle& app, AppState& state, const std::string& product_id) {
  CatalogView view = state.catalog.held(app, state.runtime.tasks);
  const auto& catalog = view->document();
  if (!catalog) return std::nullopt;
  auto programs = app.list_installed_programs(display_name_filter(*catalog));
  for (const auto& found : match_installed_programs(*catalog, programs)) {
    if (found.product_id == product_id && found.program.install_location) return found.program.install_location;
  }
  return std::nullopt;
}
}  // namespace

Status open_install_folder(const AppHandle& app, AppState& state, const std::string& product_id) {
  const auto records = list_installs(app, state);
  const auto record = std::ranges::find(records, product_id, &InstallRecord::product_id);
  std::string recorded;
  if (record != records.end()) {
    recorded = record->install_location;
  } else if (auto found = detected_location(app, state, product_id)) {
    recorded = *found;
  } else {
    return fail("Installation record not found.");
  }
  fs::path location = platform::path_from_utf8(recorded);
  if (!path_exists(location)) return fail("The recorded installation location no longer exists.");
  if (is_existing_file(location)) location = location.parent_path();
  return open_with_os(app, location);
}

}  // namespace quillmere
