#pragma once
// Whether an installed app is in use: a program of its installation folder is running. Asked
// before its update starts, since an installer stops at files in use or asks for a restart.
#include <string>

#include "host/app_handle.hpp"
#include "host/app_state.hpp"

namespace quillmere {

// The folder is the recorded installation location, else the InstallLocation of the app's
// entry in Windows' installed-programs list (the folder holding it when that names a file).
// False when neither is known.
bool is_app_running(const AppHandle& app, AppState& state, const std::string& product_id);

}  // namespace quillmere
