#pragma once
#include <vector>

#include "downloads/download_record.hpp"
#include "host/app_handle.hpp"
#include "host/app_state.hpp"

namespace quillmere {

// A snapshot of the downloads list; an empty list is first reloaded from the history file.
std::vector<DownloadRecord> list_downloads(const AppHandle& app, AppState& state);

// A copy of the downloads list as it stands, taken under the downloads-list lock.
std::vector<DownloadRecord> copy_downloads(AppState& state);

}  // namespace quillmere
