#pragma once
// Finding a download's record and its verified file for the commands that open it.
#include <filesystem>
#include <optional>
#include <string>

#include "downloads/download_record.hpp"
#include "host/app_handle.hpp"
#include "host/app_state.hpp"
#include "host/result.hpp"

namespace quillmere {

// A copy of the first record with this id (and in state "ready" when asked), taken under the
// downloads-list lock.
std::optional<DownloadRecord> find_download(AppState& state, const std::string& id, bool ready_only);

// The record's file path, once it is known to lie inside the downloads folder (created if missing).
Result<std::filesystem::path> verified_package_path(const AppHandle& app, const DownloadRecord& record);

// Hands one path to the operating system through the program's opener.
Status open_with_os(const AppHandle& app, const std::filesystem::path& path);
// Starts a program through the program's runner and waits for it where the system allows.
Result<platform::ProgramEnd> run_with_os(const AppHandle& app, const std::filesystem::path& path);

}  // namespace quillmere
