#include "downloads/package_repair.hpp"

#include <filesystem>
#include <system_error>

#include "downloads/download_history.hpp"
#include "downloads/partial_file.hpp"
#include "host/folders.hpp"
#include "host/platform/utf8_path.hpp"

namespace quillmere {
namespace fs = std::filesystem;

namespace {

// As the install commands test it: anything there that is not a folder.
bool names_a_file(const fs::path& path) {
  std::error_code error;
  auto status = fs::status(path, error);
  return !error && fs::exists(status) && !fs::is_directory(status);
}

void forget_file(DownloadRecord& record, const char* reason = kPackageMissing) {
  if (!apply_transition(record, DownloadOperation::LoseFile).allowed) return;
  record.error = reason;
  record.file_path.reset();
  record.bytes = 0;
}

}  // namespace

bool mark_package_missing(const AppHandle& app, AppState& state, const std::string& id) {
  return mark_package_unusable(app, state, id, kPackageMissing);
}

bool mark_package_unusable(const AppHandle&, AppState& state, const std::string& id, const char* reason) {
  bool marked = false;
  // A failed save leaves the record "ready", as the history holds it; the next open finds the
  // file unusable again and tries again.
  auto saved = state.downloads.commit([&](LockedDownloads& downloads) -> Status {
    const DownloadRecord* found = downloads.find(id);
    if (!found || found->state != DownloadState::Ready) return {};
    forget_file(*downloads.change(id), reason);
    marked = true;
    return {};
  });
  return marked && saved;
}

bool repair_files_at_start(const AppHandle& app, std::vector<DownloadRecord>& records) {
  auto folder = downloads_folder(app);
  if (!folder) return false;
  bool changed = false;
  for (auto& record : records) {
    if (record.state == DownloadState::Failed && record.error && *record.error == kClosedBeforeFinishing) {
      // The partial file says how far the download got; the history's count may lag behind it.
      std::error_code error;
      auto size = fs::file_size(partial_path_for(*folder / platform::path_from_utf8(record.filename)), error);
      record.state = DownloadState::Canceled;  // a failed run that can continue where it was
      record.bytes = error ? 0 : size;
      changed = true;
    } else if (record.state == DownloadState::Ready && record.file_path &&
               !names_a_file(platform::path_from_utf8(*record.file_path))) {
      forget_file(record);
      changed = true;
    }
  }
  return changed;
}

}  // namespace quillmere
