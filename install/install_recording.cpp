/*
 * Records installations the user confirms, runs their uninstallers and removes records once the
 * installation is gone. Every log change goes through state.installs.commit, so the log changes
 * only after the file is saved. open_uninstaller runs the recorded uninstaller, or the
 * installed-programs entry's own when there is no record. After a waited-for run,
 * remove_record_if_gone drops the record only if its location has vanished; complete_uninstall
 * applies the same check later.
 */
#include "install/install_recording.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "host/platform/utf8_path.hpp"
#include "host/platform/run_program.hpp"
#include "host/uuid.hpp"
#include "install/detected_recording.hpp"
#include "install/install_log.hpp"
#include "install/package_file.hpp"
#include "install/path_checks.hpp"
#include "install/uninstall_command.hpp"
#include "install/white_space.hpp"

namespace quillmere {
namespace fs = std::filesystem;

namespace {

std::string seconds_since_epoch() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

// Drops the product's records once its installation location is gone: true when none is left,
// false when the location still exists.
Result<bool> remove_record_if_gone(AppState& state, const std::string& product_id) {
  // Set inside the edit so the result can tell a location that still exists from a record that is
  // already gone; both make the edit answer false.
  bool still_there = false;
  auto removed = state.installs.commit([&](std::vector<InstallRecord>& records) -> Result<bool> {
    auto found = std::ranges::find(records, product_id, &InstallRecord::product_id);
    // Removed by another command while the uninstaller ran.
    if (found == records.end()) return false;
    // Only the first record's location is checked, but every record of the product is removed
    // below.
    if (path_exists(platform::path_from_utf8(found->install_location))) {
      still_there = true;
      return false;
    }
    std::erase_if(records, [&](const InstallRecord& r) { return r.product_id == product_id; });
    return true;
  });
  if (!removed) return fail(removed.error());
  // True also when the record had already been removed by another command.
  return !still_there;
}
}  // namespace

Result<InstallRecord> record_install(const AppHandle&, AppState& state, const std::string& download_id,
                                     const std::string& install_location,
                                     const std::optional<std::string>& uninstaller_path) {
  std::string location = trim_white_space(install_location);
  // Either a folder or a file is accepted, unlike the uninstaller, which must be an existing file.
  if (location.empty() || !path_exists(platform::path_from_utf8(location)))
    return fail("The installation location was not found. Enter an existing app folder or executable.");
  auto download = find_download(state, download_id, true);
  if (!download || !download->file_path) return fail("Verified package is not available.");
  std::optional<std::string> uninstaller;
  // A blank uninstaller path counts as none rather than as an error.
  if (uninstaller_path) {
    std::string trimmed = trim_white_space(*uninstaller_path);
    if (!trimmed.empty()) {
      if (!is_existing_file(platform::path_from_utf8(trimmed))) return fail("The official uninstaller path does not exist.");
      uninstaller = std::move(trimmed);
    }
  }

  InstallRecord record{new_uuid_v4(), download->product_id, download->name,   download->version,
                       download->platform, *download->file_path, std::move(location), std::move(uninstaller),
                       seconds_since_epoch()};
  auto saved = state.installs.commit([&](std::vector<InstallRecord>& records) -> Result<bool> {
    // A product keeps at most one record: a new install replaces the earlier one.
    std::erase_if(records, [&](const InstallRecord& r) { return r.product_id == record.product_id; });
    records.push_back(record);
    return true;
  });
  if (!saved) return fail(saved.error());
  return record;
}

namespace {

constexpr const char* kNoFoundUninstaller =
    "Windows does not name an uninstaller Quillmere can run for this app. Uninstall it in Windows Settings › Apps.";

// Some uninstallers copy themselves elsewhere and hand over to the copy before they remove
// anything, so the process waited for ends first: the list is read again for a while.
constexpr auto kListedGrace = std::chrono::seconds(10);
// At 250 ms per round over the 10-second grace, the list is read about 40 times before the app
// counts as still listed.
constexpr auto kListedPoll = std::chrono::milliseconds(250);

bool still_listed(const AppHandle& app, CatalogOwner& catalog, const std::string& product_id) {
  auto deadline = std::chrono::steady_clock::now() + kListedGrace;
  // Each round takes the catalog as it currently stands and reads the whole installed-programs
  // list again.
  while (detected_program(app, catalog.current(app), product_id)) {
    if (std::chrono::steady_clock::now() >= deadline) return true;
    std::this_thread::sleep_for(kListedPoll);
  }
  return false;
}

// An app found on this PC and not recorded: its entry's own uninstaller, as Windows' Apps list
// starts it, and then the list read again.
Result<UninstallerRun> run_found_uninstaller(const AppHandle& app, CatalogOwner& catalog, const std::string& product_id) {
  auto found = detected_program(app, catalog.current(app), product_id);
  if (!found) return fail("Installation record not found.");
  // Parsed with platform::system_program, and its arguments are passed on, unlike a recorded
  // uninstaller, which runs without any.
  auto command = found->uninstall_string ? parse_uninstall_command(*found->uninstall_string, platform::system_program)
                                         : std::nullopt;
  if (!command) return fail(kNoFoundUninstaller);
  auto ended = run_with_os(app, command->program, command->arguments);
  if (!ended) return fail(ended.error());
  // When the process could not be waited for, both flags stay false and the list is not checked.
  if (!ended->waited) return UninstallerRun{};
  return UninstallerRun{true, !still_listed(app, catalog, product_id)};
}

}  // namespace

// The same parse as run_found_uninstaller, so a true answer means that function gets past its
// command check.
bool can_run_found_uninstaller(const platform::InstalledProgram& program) {
  return program.uninstall_string && parse_uninstall_command(*program.uninstall_string, platform::system_program);
}

Result<UninstallerRun> open_uninstaller(const AppHandle& app, AppState& state, const std::string& product_id) {
  // A copy: the wait for the uninstaller may be long, and other log commands go on meanwhile.
  auto record = state.installs.find(product_id);
  // With no record this falls back to the installed-programs entry; a record without an
  // uninstaller fails below instead of falling back.
  if (!record) return run_found_uninstaller(app, state.catalog, product_id);
  if (!record->uninstaller_path) return fail("No uninstaller was recorded.");
  fs::path uninstaller = platform::path_from_utf8(*record->uninstaller_path);
  if (!is_existing_file(uninstaller)) return fail("The recorded uninstaller does not exist.");
  auto ended = run_with_os(app, uninstaller);
  if (!ended) return fail(ended.error());
  if (!ended->waited) return UninstallerRun{};
  auto removed = remove_record_if_gone(state, product_id);
  if (!removed) return fail(removed.error());
  return UninstallerRun{true, *removed};
}

Status complete_uninstall(const AppHandle&, AppState& state, const std::string& product_id) {
  // Checked first so that a product never recorded gets its own message, since
  // remove_record_if_gone treats a missing record as success.
  if (!state.installs.find(product_id)) return fail("Installation record not found.");
  auto removed = remove_record_if_gone(state, product_id);
  if (!removed) return fail(removed.error());
  if (!*removed) return fail("The recorded installation location still exists.");
  return {};
}

}  // namespace quillmere
