#include "install/detected_recording.hpp"

#include "catalog/installed_match.hpp"
#include "host/platform/utf8_path.hpp"
#include "install/install_recording.hpp"
#include "install/package_file.hpp"
#include "install/path_checks.hpp"
#include "install/white_space.hpp"

namespace quillmere {

namespace {

std::optional<std::string> existing_file(const std::string& path) {
  if (path.empty() || !is_existing_file(platform::path_from_utf8(path))) return std::nullopt;
  return path;
}

// Some installers write the location in quotes or with a trailing separator.
std::string unquoted_location(std::string text) {
  text = trim_white_space(text);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  while (text.size() > 3 && (text.back() == '\\' || text.back() == '/')) text.pop_back();
  return text;
}

}  // namespace

std::optional<std::string> uninstaller_from_command(const std::string& command) {
  std::string text = trim_white_space(command);
  if (text.starts_with('"')) {
    size_t close = text.find('"', 1);
    if (close == std::string::npos) return std::nullopt;
    std::string rest = trim_white_space(text.substr(close + 1));
    // Switches the uninstaller needs: the host never passes any.
    if (!rest.empty()) return std::nullopt;
    return existing_file(text.substr(1, close - 1));
  }
  if (auto whole = existing_file(text)) return whole;
  return std::nullopt;
}

Result<DetectedRecording> record_detected_install(const AppHandle& app, AppState& state, const std::string& id) {
  auto download = find_download(state, id, true);
  if (!download || !download->file_path) return fail("Verified package is not available.");
  DetectedRecording answer;
  CatalogView view = state.catalog.current(app);
  const auto& catalog = view->document();
  auto programs = app.list_installed_programs(catalog ? display_name_filter(*catalog) : nullptr);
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
    if (location) {
      auto record = record_install(app, state, id, *location, uninstaller);
      if (record) answer.record = std::move(*record);
    } else if (uninstaller) {
      // The uninstaller usually sits in the folder the program went to.
      location = platform::utf8_from_path(platform::path_from_utf8(*uninstaller).parent_path());
    }
    answer.install_location = location;
    answer.uninstaller_path = uninstaller;
    break;
  }
  return answer;
}

}  // namespace quillmere
