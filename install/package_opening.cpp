/*
 * Takes a ready download to its installer. The record is found, its path is confined, and the file
 * is checked against its verified hash. A Windows package is then run, after staging when it is a
 * ZIP, and its exit code is turned into an outcome word. Other platforms' packages are only handed
 * to the system opener.
 */
#include "install/package_opening.hpp"

#include "downloads/package_repair.hpp"
#include "install/package_file.hpp"
#include "install/path_checks.hpp"
#include "install/zip_entry_name.hpp"
#include "install/zip_staging.hpp"

namespace quillmere {
namespace fs = std::filesystem;

namespace {
bool has_zip_extension(const fs::path& package) {
  // u8string gives the name's UTF-8 bytes on every system, so the extension test behaves the same
  // everywhere.
  auto utf8 = package.filename().u8string();
  std::string_view name(reinterpret_cast<const char*>(utf8.data()), utf8.size());
  auto dot = name.rfind('.');
  // dot == 0 is a name like ".zip" with nothing before the dot, which counts as having no
  // extension.
  if (dot == std::string_view::npos || dot == 0) return false;
  return equals_ignoring_ascii_case(name.substr(dot + 1), "zip");
}
}  // namespace

std::string installer_outcome(std::uint32_t exit_code) {
  switch (exit_code) {
    case 1:     // NSIS: the user cancelled
    case 2:     // Inno Setup: cancelled before the installation started
    case 5:     // Inno Setup: cancelled during the installation
    case 1223:  // ERROR_CANCELLED
    case 1602:  // ERROR_INSTALL_USEREXIT
      return "cancelled";
    case 1641:  // ERROR_SUCCESS_REBOOT_INITIATED
    case 3010:  // ERROR_SUCCESS_REBOOT_REQUIRED
      return "restart";
    case 1618:  // ERROR_INSTALL_ALREADY_RUNNING
      return "busy";
    default:
      return "failed";
  }
}

Result<InstallerEnd> launch_install(const AppHandle& app, AppState& state, const std::string& id) {
  auto record = find_download(state, id, true);
  if (!record) return fail("The download must finish successfully before installation.");
  auto package = verified_package_path(app, *record);
  if (!package) return fail(package.error());
  if (!is_existing_file(*package)) {
    // A file gone from disk marks the record with kPackageMissing before the error is returned.
    mark_package_missing(app, state, record->id);
    return fail(kPackageMissing);
  }
  // Runs only once the file is known to exist, so the identity and hash check never reads a
  // missing file.
  if (auto unchanged = check_still_verified(app, state, *record, *package); !unchanged) return fail(unchanged.error());
  if (record->platform == "windows") return open_windows_package(app, record->id, *package);
  if (auto opened = open_with_os(app, *package); !opened) return fail(opened.error());
  return InstallerEnd{};
}

namespace {
// Returns once the installer has ended where the system hands back its process, so that what it
// wrote to the installed-programs list can be read next.
Result<InstallerEnd> run_installer(const AppHandle& app, const fs::path& installer) {
  auto ended = run_with_os(app, installer);
  if (!ended) return fail(ended.error());
  // The system gave no process to wait on, so handed_over is set and the exit code stays 0.
  if (!ended->waited) return InstallerEnd{true, 0, {}};
  // An exit code the system did not report counts as success, like 0; exit code 3010 instead gives
  // {false, 3010, "restart"}.
  if (!ended->exit_code || *ended->exit_code == 0) return InstallerEnd{};
  return InstallerEnd{false, *ended->exit_code, installer_outcome(*ended->exit_code)};
}
}  // namespace

Result<InstallerEnd> open_windows_package(const AppHandle& app, const std::string& id, const fs::path& package) {
  if (!has_zip_extension(package)) return run_installer(app, package);
  auto installer = stage_zip_package(app, id, package);
  if (!installer) return fail(installer.error());
  return run_installer(app, *installer);
}

Status open_package(const AppHandle& app, const std::string& path) {
  // The string's bytes are taken as UTF-8 through a u8string rather than converted through the
  // narrow locale.
  return open_with_os(app, fs::path(std::u8string(path.begin(), path.end())));
}

}  // namespace quillmere
