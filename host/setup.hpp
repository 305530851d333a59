#pragma once
#include "host/app_handle.hpp"
#include "host/app_state.hpp"
#include "host/result.hpp"

namespace quillmere {

// The set-up step before any window exists: load the install log and the download history,
// repair downloads the last run left unfinished, save the history, fill the state.
Status run_setup(const AppHandle& app, AppState& state);

}  // namespace quillmere
