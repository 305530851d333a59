#pragma once
// Records whose files changed outside a transfer: a verified package deleted by hand, and
// downloads the last run left unfinished when the window closed.
#include <string>
#include <vector>

#include "downloads/download_record.hpp"
#include "host/app_handle.hpp"
#include "host/app_state.hpp"

namespace quillmere {

inline constexpr const char* kPackageMissing = "The downloaded file is missing. Download it again.";

// A ready record whose file is gone becomes "failed" with kPackageMissing, no file and no
// bytes, so that the only way on is to download it again. Saved and published; true when the
// record was ready and changed.
bool mark_package_missing(const AppHandle& app, AppState& state, const std::string& id);
// The same with another reason: the file is there but is not the one that was verified.
bool mark_package_unusable(const AppHandle& app, AppState& state, const std::string& id, const char* reason);

// At set-up: downloads the closing window cut off come back stopped, as if the user had pressed
// Stop, with the byte count of the partial file they kept; ready records whose file is gone are
// marked as above. Changes the list in place; true when anything changed.
bool repair_files_at_start(const AppHandle& app, std::vector<DownloadRecord>& records);

}  // namespace quillmere
