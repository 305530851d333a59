#pragma once
// The download commands the shell calls: list, cancel, continue and remove. The two request
// commands are in package_eligibility.hpp.
#include <string>
#include <vector>

#include "downloads/download_record.hpp"
#include "host/app_handle.hpp"
#include "host/app_state.hpp"
#include "host/result.hpp"

namespace quillmere {

// The downloads list as one JSON array, from the texts the store keeps; an empty list is first
// reloaded from the history file.
std::string list_downloads(const AppHandle& app, AppState& state);

// true when a stop was requested, false when the download was not active.
Result<bool> cancel_download(const AppHandle& app, AppState& state, const std::string& id);
Result<bool> resume_download(const AppHandle& app, AppState& state, const std::string& id);
Result<bool> remove_download(const AppHandle& app, AppState& state, const std::string& id, bool delete_file);

// True when `path` lies inside `folder`, compared path component by path component after
// resolving "." and ".." lexically.
bool is_inside_folder(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace quillmere
