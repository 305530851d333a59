#include "downloads/download_history.hpp"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <system_error>

#include "host/files.hpp"
#include "host/folders.hpp"
#include "host/json/record_list_file.hpp"
#include "host/platform/durable_file.hpp"
#include "host/platform/replace_file.hpp"
#include "host/platform/system_error_text.hpp"

namespace quillmere {
namespace fs = std::filesystem;

namespace {
std::mutex save_lock;  // one writer of the temporary file at a time

Result<fs::path> history_path(const AppHandle& app) { return app_data_file(app, kDownloadHistoryFile); }

// Keeps a history file that exists but does not load, so the save that replaces it loses
// nothing the user had: it is renamed, never copied (a copy can be cut off on a full disk),
// to "download-history.json.20261213T124500.damaged". Checked at the first save of each path.
Status keep_damaged_history(const fs::path& path) {
  static std::set<fs::path> checked;  // guarded by save_lock
  if (checked.contains(path)) return {};
  if (is_damaged_record_list(path, download_record_from_json)) {
    // UTC from the calendar types, which need no platform's reentrant gmtime.
    auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    auto today = std::chrono::floor<std::chrono::days>(now);
    std::chrono::year_month_day date{today};
    std::chrono::hh_mm_ss time{now - today};
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02u%02uT%02d%02d%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    fs::path kept;
    std::error_code error;
    for (int n = 1;; ++n) {
      kept = path;
      kept += std::string(".") + stamp + (n == 1 ? "" : "-" + std::to_string(n)) + ".damaged";
      if (fs::symlink_status(kept, error).type() == fs::file_type::not_found) break;
    }
    if (auto renamed = platform::replace_by_rename(path, kept); !renamed) return renamed;
  }
  checked.insert(path);
  return {};
}
}  // namespace

std::vector<DownloadRecord> load_download_history(const AppHandle& app) {
  auto path = history_path(app);
  return read_record_list(path, download_record_from_json);
}


Status save_download_history(const AppHandle& app, const std::vector<DownloadRecord>& records) {
  return save_download_history_text(app, to_pretty_json(download_list_to_json(records)));
}

Status save_download_history_text(const AppHandle& app, const std::string& bytes) {
  auto path = history_path(app);
  if (!path) return fail(path.error());
  if (auto created = create_folders(path->parent_path()); !created) return created;

  std::lock_guard guard(save_lock);
  if (auto kept = keep_damaged_history(*path); !kept) return kept;
  auto replaced = write_then_rename(*path, bytes);
  if (replaced) return {};
  // A failed write left the old history as it was; only a failed rename may delete it.
  if (replaced.error().step == ReplaceFailure::Step::write) return fail(replaced.error().text);
  // Our sibling was taken by another writer: whatever sibling is there now is not ours to install.
  if (replaced.error().temporary_missing) return fail(replaced.error().text);
  fs::path temporary = temporary_sibling(*path);

  std::error_code error;
  if (!fs::exists(*path, error)) return fail(replaced.error().text);
  // Only a complete save file of ours may take the history's place: with none there (another
  // writer took it, or it was never made), deleting the history would lose it.
  if (fs::symlink_status(temporary, error).type() != fs::file_type::regular) return fail(replaced.error().text);
  if (!fs::remove(*path, error) && error)
    return fail("Cannot replace download history: " + platform::system_error_text(error));
  if (auto second = platform::replace_by_rename(temporary, *path); !second)
    return fail("Cannot save download history: " + second.error() + "; original error: " + replaced.error().text);
  platform::flush_folder(path->parent_path());
  return {};
}

std::vector<DownloadRecord> repair_interrupted_downloads(std::vector<DownloadRecord> records) {
  for (auto& record : records) {
    if (!apply_transition(record, DownloadOperation::Interrupt).allowed) continue;
    record.error = record.state == DownloadState::Failed ? kClosedBeforeFinishing : kCanceledByUser;
  }
  return records;
}

}  // namespace quillmere
