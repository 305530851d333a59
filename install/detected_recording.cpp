/*
 * Matches Windows' installed-programs entries to catalog listings, and turns the entry for a
 * download's product into an install record or into suggestions. Both detected_program and
 * record_detected_install narrow the list by the catalog's display names, call
 * match_installed_programs and take the first entry whose product id matches. The recording itself
 * is left to record_install, so its checks and its log commit apply here too.
 */
#include "install/detected_recording.hpp"

#include "catalog/installed_match.hpp"
#include "catalog/version_order.hpp"
#include "host/platform/utf8_path.hpp"
#include "install/install_recording.hpp"
#include "install/package_file.hpp"
#include "install/path_checks.hpp"
#include "install/uninstall_command.hpp"
#include "install/white_space.hpp"

namespace quillmere {

namespace {

// Some installers write the location in quotes or with a trailing separator.
std::string unquoted_location(std::string text) {
  // Trimmed before unquoting, so white space inside the quotes is kept; e.g. "C:\Apps\Tool\" loses
  // its quotes and then its trailing separator, giving C:\Apps\Tool.
  text = trim_white_space(text);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  while (text.size() > 3 && (text.back() == '\\' || text.back() == '/')) text.pop_back();
  return text;
}

}  // namespace

std::optional<std::string> uninstaller_from_command(const std::string& command) {
  // No system program either: msiexec always needs its arguments.
  auto parsed = parse_uninstall_command(command, nullptr);
  // Fails when the command cannot be parsed or carries any arguments.
  if (!parsed || !parsed->arguments.empty()) return std::nullopt;
  return platform::utf8_from_path(parsed->program);
}

std::optional<platform::InstalledProgram> detected_program(const AppHandle& app, const CatalogView& view,
                                                          const std::string& product_id) {
  const auto& catalog = view->document();
  if (!catalog) return std::nullopt;
  auto programs = app.list_installed_programs(display_name_filter(*catalog));
  for (auto& found : match_installed_programs(*catalog, programs)) {
    if (found.product_id == product_id) return std::move(found.program);
  }
  return std::nullopt;
}

Result<DetectedRecording> record_detected_install(const AppHandle& app, AppState& state, const std::string& id) {
  auto download = find_download(state, id, true);
  if (!download || !download->file_path) return fail("Verified package is not available.");
  DetectedRecording answer;
  CatalogView view = state.catalog.current(app);
  const auto& catalog = view->document();
  // The list is read even when the catalog failed to load, with no name filter.
  auto programs = app.list_installed_programs(catalog ? display_name_filter(*catalog) : nullptr);
  // An empty list answers an empty result before any catalog error is reported.
  if (programs.empty()) return answer;
  if (!catalog) return fail(catalog.error());
  for (const auto& found : match_installed_programs(*catalog, programs)) {
    if (found.product_id != download->product_id) continue;
    auto uninstaller = found.program.uninstall_string ? uninstaller_from_command(*found.program.uninstall_string)
                                                      : std::nullopt;
    std::optional<std::string> location;
    if (found.program.install_location) {
      std::string given = unquoted_location(*found.program.install_location);
      if (!given.empty() && path_exists(platform::path_from_utf8(given))) location = given;
    }
    answer.listed_version = found.program.display_version;
    // Versions that compare_versions cannot order count as equal through value_or(0), so they do
    // not block recording.
    bool older = found.program.display_version &&
                 compare_versions(*found.program.display_version, download->version).value_or(0) < 0;
    // A failed record_install is dropped here: record stays empty and the location is still
    // returned as a suggestion.
    if (location && !older) {
      auto record = record_install(app, state, id, *location, uninstaller);
      if (record) answer.record = std::move(*record);
    } else if (uninstaller) {
      // The uninstaller usually sits in the folder the program went to.
      location = platform::utf8_from_path(platform::path_from_utf8(*uninstaller).parent_path());
    }
    answer.install_location = location;
    answer.uninstaller_path = uninstaller;
    // Only the first matching entry is used.
    break;
  }
  return answer;
}

}  // namespace quillmere
