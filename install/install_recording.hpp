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
Status open_uninstaller(const AppHandle& app, AppState& state, const std::string& product_id);
Status complete_uninstall(const AppHandle& app, AppState& state, const std::string& product_id);

}  // namespace quillmere
