/*
 * Decides whether a running program lives under an app's installation folder. The folder comes
 * from the install record, else from the detected program entry. Paths are compared as lowercased
 * prefixes with '/' separators.
 */
#include "install/running_app.hpp"

#include <algorithm>

#include "host/platform/utf8_path.hpp"
#include "host/text/ascii_case.hpp"
#include "install/detected_recording.hpp"
#include "install/path_checks.hpp"

namespace quillmere {
namespace fs = std::filesystem;

namespace {
// Windows compares paths without regard to case and takes either separator.
std::string comparable(const fs::path& path) {
  std::string text = ascii_lowercase(platform::utf8_from_path(path));
  // Backslashes become '/' first, so the trailing-slash trim below covers both separators; a lone
  // "/" is kept.
  std::ranges::replace(text, '\\', '/');
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}
}  // namespace

bool is_app_running(const AppHandle& app, AppState& state, const std::string& product_id) {
  std::optional<std::string> location;
  if (auto record = state.installs.find(product_id)) location = record->install_location;
  else if (auto found = detected_program(app, state.catalog.current(app), product_id)) location = found->install_location;
  if (!location || location->empty()) return false;
  fs::path folder = platform::path_from_utf8(*location);
  // An InstallLocation that names a file is narrowed to its folder.
  if (is_existing_file(folder)) folder = folder.parent_path();
  std::string prefix = comparable(folder) + "/";
  // "C:\" becomes "c:" and then the prefix "c:/", 3 characters, which is rejected; "c:/a/" passes.
  if (prefix.size() < 4) return false;  // a drive's root holds everything
  // Without a hook that lists running programs, nothing counts as running.
  if (!app.list_running_programs) return false;
  return std::ranges::any_of(app.list_running_programs(),
                             [&](const fs::path& program) { return comparable(program).starts_with(prefix); });
}

}  // namespace quillmere
