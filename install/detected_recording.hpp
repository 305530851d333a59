#pragma once
// Recording an install from what the installer wrote to Windows' installed-programs list, so
// the user need not type where it went.
#include <optional>
#include <string>

#include "host/app_handle.hpp"
#include "host/app_state.hpp"
#include "host/result.hpp"
#include "install/install_record.hpp"

namespace quillmere {

// What the list said about the download's product: the record made from it, or, when nothing
// could be recorded, the location and uninstaller to suggest (each none when unknown).
struct DetectedRecording {
  std::optional<InstallRecord> record;
  std::optional<std::string> install_location;
  std::optional<std::string> uninstaller_path;
  // The version Windows lists for the app now (its entry's DisplayVersion), if any.
  std::optional<std::string> listed_version;
};

// `record_detected_install`: for the ready download `id`, reads the installed-programs list,
// takes the entry that matches the download's listing and, when its InstallLocation exists,
// records the install as `record_install` would, with the uninstaller its UninstallString names
// when that is a plain existing file. Nothing is recorded while the entry lists an older version
// than the download's: the installer ended without installing it (an update the user cancelled).
Result<DetectedRecording> record_detected_install(const AppHandle& app, AppState& state, const std::string& id);

// The existing file an UninstallString starts, to record as an install's uninstaller; none for a
// program given arguments it needs ("MsiExec.exe /X{…}"): a recorded uninstaller runs without any.
std::optional<std::string> uninstaller_from_command(const std::string& command);

// The entry of Windows' installed-programs list that is the listing `product_id` of the catalog
// `view`, if any.
std::optional<platform::InstalledProgram> detected_program(const AppHandle& app, const CatalogView& view,
                                                          const std::string& product_id);

}  // namespace quillmere
