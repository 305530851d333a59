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
// Opens Windows Settings at its list of installed apps, where an app Quillmere knows no
// uninstaller for is removed; elsewhere the system has no such page and says so.
Status open_apps_settings(const AppHandle& app);

}  // namespace quillmere
