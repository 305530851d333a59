#pragma once
// The install log file, "installed-apps.json" in the application data folder, and the two
// commands that only read or trim the log.
#include <string>
#include <vector>

#include "host/app_handle.hpp"
#include "host/app_state.hpp"
#include "host/result.hpp"
#include "install/install_record.hpp"

namespace quillmere {

inline constexpr const char* kInstallLogFile = "installed-apps.json";

// Never fails: any problem with the file gives the empty list.
std::vector<InstallRecord> load_install_log(const AppHandle& app);
// Writes the whole list through a temporary sibling that then replaces the file; a file that
// could not be read as a log is first kept beside it as "installed-apps.json.damaged".
Status save_install_log(const AppHandle& app, const std::vector<InstallRecord>& records);

std::vector<InstallRecord> list_installs(const AppHandle& app, AppState& state);
Result<bool> remove_install_record(const AppHandle& app, AppState& state, const std::string& product_id);

}  // namespace quillmere
