#pragma once
#include <string>

#include "host/app_handle.hpp"
#include "host/app_state.hpp"
#include "host/result.hpp"

namespace quillmere {

// `open_install_folder`: the folder where a recorded app lives, in the file manager, or for an app
// found on this PC and not recorded, the InstallLocation its installed-programs entry gives. A
// location that names the app's executable opens the folder holding it, so the app itself never starts.
Status open_install_folder(const AppHandle& app, AppState& state, const std::string& product_id);

}  // namespace quillmere
