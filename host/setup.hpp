#pragma once
#include "host/app_handle.hpp"
#include "host/app_state.hpp"
#include "host/result.hpp"

namespace quillmere {

inline constexpr const char* kAlreadyRunning = "Quillmere is already running.";

// Claims the application data folder for this process, creating it first: fails with
// kAlreadyRunning when another process has it. Held until the process ends.
Status hold_single_instance(const AppHandle& app);

// The set-up step before any window exists: claim the data folder, load the install log and the
// download history, repair downloads the last run left unfinished, save the history, fill the
// state.
Status run_setup(const AppHandle& app, AppState& state);

}  // namespace quillmere
