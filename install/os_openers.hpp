#pragma once
// The commands that hand a download, the downloads folder or the notices file to the
// operating system.
#include <string>

#include "host/app_handle.hpp"
#include "host/app_state.hpp"
#include "host/result.hpp"

namespace quillmere {

// Opens the file of download `id`, in whatever state, with its associated program.
Status reveal_download(const AppHandle& app, AppState& state, const std::string& id);
// Creates the downloads folder if needed and opens it.
Status open_downloads_folder(const AppHandle& app);
// Opens "resources/open-source-notices.html" beside the executable.
Status open_open_source_notices(const AppHandle& app);

}  // namespace quillmere
