#include "downloads/download_history.hpp"

#include <mutex>
#include <system_error>

#include "host/files.hpp"
#include "host/folders.hpp"
#include "host/json/record_list_file.hpp"
#include "host/platform/replace_file.hpp"

namespace quillmere {
namespace fs = std::filesystem;

namespace {
std::mutex save_lock;  // one writer of the temporary file at a time

Result<fs::path> history_path(const AppHandle& app) { return app_data_file(app, kDownloadHistoryFile); }
}  // namespace

std::vector<DownloadRecord> load_download_history(const AppHandle& app) {
  return read_record_list(history_path(app), download_record_from_json);
}

Status save_download_history(const AppHandle& app, const std::vector<DownloadRecord>& records) {
  auto path = history_path(app);
  if (!path) return fail(path.error());
  if (auto created = create_folders(path->parent_path()); !created) return created;
  std::string bytes = to_pretty_json(download_list_to_json(records));

  std::lock_guard guard(save_lock);
  fs::path temporary = temporary_sibling(*path);
  if (auto written = write_file(temporary, bytes); !written) return written;
  auto renamed = platform::replace_by_rename(temporary, *path);
  if (renamed) return {};

  std::error_code error;
  if (!fs::exists(*path, error)) return renamed;
  if (!fs::remove(*path, error) && error)
    return fail("Cannot replace download history: " + error.message());
  if (auto second = platform::replace_by_rename(temporary, *path); !second)
    return fail("Cannot save download history: " + second.error() + "; original error: " + renamed.error());
  return {};
}

std::vector<DownloadRecord> repair_interrupted_downloads(std::vector<DownloadRecord> records) {
  for (auto& record : records) {
    if (record.state == "downloading" || record.state == "verifying" || record.state == "queued") {
      record.state = "failed";
      record.error = kClosedBeforeFinishing;
    } else if (record.state == "stopping") {
      record.state = "canceled";
      record.error = kCanceledByUser;
    }
  }
  return records;
}

}  // namespace quillmere
