#pragma once
// The download history file, "download-history.json" in the application data folder.
#include <vector>

#include "downloads/download_record.hpp"
#include "host/app_handle.hpp"
#include "host/result.hpp"

namespace quillmere {

inline constexpr const char* kDownloadHistoryFile = "download-history.json";
inline constexpr const char* kClosedBeforeFinishing =
    "The app closed before the download finished. Continue to resume.";
inline constexpr const char* kCanceledByUser = "Canceled by the user. Partial data is kept for retry.";

// Never fails: any problem with the file gives the empty list. A file that exists but does not
// load is first copied aside with a time-stamped ".damaged" suffix, so that the save which then
// writes over it loses nothing.
std::vector<DownloadRecord> load_download_history(const AppHandle& app);
// Writes the whole list through a temporary sibling that then replaces the file. Saves are
// serialised, so two callers never interleave on the temporary file.
Status save_download_history(const AppHandle& app, const std::vector<DownloadRecord>& records);
// The same with the document already written out (the downloads store keeps it cached).
Status save_download_history_text(const AppHandle& app, const std::string& document);
// The history file of the handle's data folder, as the downloads store writes it: one document
// at a time, replacing the file whole.
class HistoryFile {
 public:
  explicit HistoryFile(const AppHandle& app) : app_(app) {}
  Status save(const std::string& document) const { return save_download_history_text(app_, document); }

 private:
  const AppHandle& app_;
};

// Active downloads of the last run become failed (they can continue); a stop that was pending
// when the program ended becomes canceled, so that it can continue too.
std::vector<DownloadRecord> repair_interrupted_downloads(std::vector<DownloadRecord> records);

}  // namespace quillmere
