#pragma once
// Opening a verified package so the user can run the publisher's installer.
#include <cstdint>
#include <filesystem>
#include <string>

#include "host/app_handle.hpp"
#include "host/app_state.hpp"
#include "host/result.hpp"

namespace quillmere {

// How an installer ended for the host: only handed over (the system gave no process to wait
// on), or waited for with an exit code other than 0, which the common installers mean as
// `outcome`: "cancelled" (MSI 1602 and 1223, NSIS 1, Inno Setup 2 and 5), "restart" (3010,
// 1641: installed, Windows must restart to finish), "busy" (1618: another installation is
// running) or "failed". Both unset for an installer that ended well and for a package the system
// only opens (Android, macOS).
struct InstallerEnd {
  bool handed_over = false;
  std::uint32_t exit_code = 0;
  std::string outcome;
};

// The meaning of a non-zero exit code, as above.
std::string installer_outcome(std::uint32_t exit_code);

// Opens the verified file of the ready download `id`: a Windows ZIP package is staged and its
// setup.exe opened, every other package is handed to the operating system as it is. On Windows
// it answers once the installer's process has ended (a task: that may take minutes), with how it
// ended.
Result<InstallerEnd> launch_install(const AppHandle& app, AppState& state, const std::string& id);
// A ".zip" package (any letter case) is staged first; anything else is opened directly.
Result<InstallerEnd> open_windows_package(const AppHandle& app, const std::string& id, const std::filesystem::path& package);
// Hands the path to the operating system without any test.
Status open_package(const AppHandle& app, const std::string& path);

}  // namespace quillmere
