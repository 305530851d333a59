#pragma once
// Opening a verified package so the user can run the publisher's installer.
#include <filesystem>
#include <string>

#include "host/app_handle.hpp"
#include "host/app_state.hpp"
#include "host/result.hpp"

namespace quillmere {

// Opens the verified file of the ready download `id`: a Windows ZIP package is staged and its
// setup.exe opened, every other package is handed to the operating system as it is. On Windows
// it answers once the installer's process has ended (a task: that may take minutes).
Status launch_install(const AppHandle& app, AppState& state, const std::string& id);
// A ".zip" package (any letter case) is staged first; anything else is opened directly.
Status open_windows_package(const AppHandle& app, const std::string& id, const std::filesystem::path& package);
// Hands the path to the operating system without any test.
Status open_package(const AppHandle& app, const std::string& path);

}  // namespace quillmere
