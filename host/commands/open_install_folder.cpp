#include "host/commands/open_install_folder.hpp"

#include <algorithm>
#include <filesystem>

#include "host/platform/utf8_path.hpp"
#include "install/detected_recording.hpp"
#include "install/install_log.hpp"
#include "install/package_file.hpp"
#include "install/path_checks.hpp"

namespace quillmere {
namespace fs = std::filesystem;

Status open_install_folder(const AppHandle& app, AppState& state, const std::string& product_id) {
  const auto records = list_installs(app, state);
  const auto record = std::ranges::find(records, product_id, &InstallRecord::product_id);
  std::string recorded;
  if (record != records.end()) {
    recorded = record->install_location;
  } else if (auto found = detected_program(app, state.catalog.held(app, state.runtime.tasks), product_id);
             found && found->install_location) {
    // An app found on this PC and not recorded: where Windows' list says it lives. The held
    // snapshot: this runs on the window's thread, which never parses the catalog.
    recorded = *found->install_location;
  } else {
    return fail("Installation record not found.");
  }
  fs::path location = platform::path_from_utf8(recorded);
  if (!path_exists(location)) return fail("The recorded installation location no longer exists.");
  if (is_existing_file(location)) location = location.parent_path();
  return open_with_os(app, location);
}

}  // namespace quillmere
