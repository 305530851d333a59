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

inline constexpr const char* kPackageChanged =
    "The downloaded file was changed after it was verified. Download it again.";

// Checks that the file at `package` is still the one the record's run verified: the same file
// identity as at its rename, else its SHA-256 again (against what the run verified, or after a
// restart what the catalog lists for that version). A changed file marks the record failed with
// kPackageChanged; a file the catalog cannot vouch for any more is refused.
Status check_still_verified(const AppHandle& app, AppState& state, const DownloadRecord& record,
                            const std::filesystem::path& package);

// Hands one path to the operating system through the program's opener.
Status open_with_os(const AppHandle& app, const std::filesystem::path& path);
// Starts a program with its arguments through the program's runner and waits for it where the
// system allows.
Result<platform::ProgramRun> run_with_os(const AppHandle& app, const std::filesystem::path& program,
                                         const std::string& arguments = {});

}  // namespace quillmere
