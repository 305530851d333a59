#pragma once
// Recording an installation the user confirmed, opening its uninstaller and confirming the
// uninstall once the installation is gone.
#include <optional>
#include <string>

#include "host/app_handle.hpp"
#include "host/app_state.hpp"
#include "host/result.hpp"
#include "install/install_record.hpp"

namespace quillmere {

Result<InstallRecord> record_install(const AppHandle& app, AppState& state, const std::string& download_id,
                                     const std::string& install_location,
                                     const std::optional<std::string>& uninstaller_path);
// How a run of the recorded uninstaller ended: `finished` when its process was waited for, and
// `uninstalled` when the installation location was gone afterwards and the record removed.
struct UninstallerRun {
  bool finished = false;
  bool uninstalled = false;
};

// Runs the recorded uninstaller and, where the system lets the host wait for it, checks the
// location once it has ended. For an app found on this PC and not recorded it runs the
// UninstallString of its installed-programs entry instead, and `uninstalled` says the entry is
// gone from the list. Runs as a task: the wait may last as long as the uninstaller.
Result<UninstallerRun> open_uninstaller(const AppHandle& app, AppState& state, const std::string& product_id);
// Whether the entry names an uninstaller open_uninstaller can run.
bool can_run_found_uninstaller(const platform::InstalledProgram& program);
Status complete_uninstall(const AppHandle& app, AppState& state, const std::string& product_id);

}  // namespace quillmere
