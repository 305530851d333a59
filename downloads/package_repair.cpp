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
  HistoryWriter::Ticket ticket;
  {
    auto downloads = state.downloads.lock();
    DownloadRecord* record = downloads.change(id);
    if (!record || record->state != DownloadState::Ready) return false;
    forget_file(*record, reason);
    ticket = downloads.save();
  }
  // The list in memory is what the user sees; a failed save is retried with the next change.
  (void)state.downloads.wait_saved(ticket);
  state.downloads.publish();
  return true;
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
