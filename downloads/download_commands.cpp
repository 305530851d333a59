#include "downloads/download_commands.hpp"

#include <algorithm>
#include <system_error>

#include "downloads/download_history.hpp"
#include "downloads/package_eligibility.hpp"
#include "downloads/partial_file.hpp"
#include "host/folders.hpp"
#include "host/platform/system_error_text.hpp"
#include "host/platform/utf8_path.hpp"

namespace quillmere {
namespace fs = std::filesystem;

namespace {
constexpr const char* kNotFound = "Download not found.";

std::optional<DownloadRecord> find_copy(AppState& state, const std::string& id) {
  auto locked = state.downloads.lock();
  if (const DownloadRecord* record = locked.find(id)) return *record;
  return std::nullopt;
}

// Deletes the file when it exists; a missing file is no error.
Status delete_if_present(const fs::path& path) {
  std::error_code error;
  if (!fs::remove(path, error) && error && error != std::errc::no_such_file_or_directory) return fail(platform::system_error_text(error));
  return {};
}


}  // namespace

std::string list_downloads(const AppHandle& app, AppState& state) {
  RecordTexts texts;
  {
    auto locked = state.downloads.lock();
    if (!locked.records().empty()) texts = locked.texts();
  }
  if (!texts) {
    // An empty list is read from the history again (outside the lock: it reads a file).
    auto loaded = load_download_history(app);
    auto locked = state.downloads.lock();
    if (locked.records().empty()) locked.replace_all(std::move(loaded));
    texts = locked.texts();
  }
  return compact_document(texts);
}

// The stop goes to the run once the history holds "stopping": a failed save leaves the download
// going, as the list still says.
Result<bool> cancel_download(const AppHandle&, AppState& state, const std::string& id) {
  bool stopping = false;
  auto stopped = state.downloads.commit(
      [&](LockedDownloads& locked) -> Status {
        const DownloadRecord* found = locked.find(id);
        if (!found) return fail(kNotFound);
        DownloadRecord* record = locked.apply(id, DownloadOperation::Stop);
        if (!record) return {};  // not active: nothing to stop
        record->error = "Waiting for the active transfer to stop.";
        stopping = true;
        return {};
      },
      [&](LockedDownloads& locked) { locked.request_stop(id); });
  if (!stopped) return fail(stopped.error());
  if (stopping) state.runtime.network.wakeup();
  return stopping;
}

Result<bool> resume_download(const AppHandle& app, AppState& state, const std::string& id) {
  auto record = find_copy(state, id);
  if (!record) return fail(kNotFound);
  if (auto change = transition(record->state, DownloadOperation::Continue); !change.allowed) return fail(change.refusal);
  auto order = check_continue(*state.catalog.held(app, state.runtime.tasks), *record);
  if (!order) return fail(order.error());
  auto requeued = requeue_download(app, state, id, kNotFound, kNotContinuable);
  if (!requeued) return fail(requeued.error());
  order->run = *requeued;
  if (auto started = start_transfer(app, state, std::move(*order)); !started) return fail(started.error());
  return true;
}

bool is_inside_folder(const fs::path& path, const fs::path& folder) {
  fs::path inner = path.lexically_normal();
  fs::path outer = folder.lexically_normal();
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty() && std::next(o) == outer.end()) break;  // the trailing separator of "dir/"
    if (i == inner.end() || *i != *o) return false;
  }
  return i != inner.end();
}

// The check and the erase happen in one locked section, so a request that continues the record
// meanwhile cannot leave a transfer without its record. The removal is saved before any file
// goes: a crash in between leaves at worst a file without a record, never a record without its
// file. Only the files this record owns are deleted: none that another record named when it
// was erased (a record made after that picks a name no file has).
Result<bool> remove_download(const AppHandle& app, AppState& state, const std::string& id, bool delete_file) {
  auto folder = delete_file ? downloads_folder(app) : Result<fs::path>(fs::path());
  std::vector<fs::path> files;
  auto removed = state.downloads.commit([&](LockedDownloads& locked) -> Status {
    const DownloadRecord* record = locked.find(id);
    if (!record) return fail(kNotFound);
    if (auto change = transition(record->state, DownloadOperation::Remove); !change.allowed) return fail(change.refusal);
    if (delete_file) {
      if (!folder) return fail(folder.error());
      fs::path final_path = *folder / record->filename;
      std::optional<fs::path> recorded;
      if (record->file_path) recorded = platform::path_from_utf8(*record->file_path);
      // A history edited by hand could name a file anywhere; only the downloads folder is ours.
      if (!is_inside_folder(final_path, *folder) || (recorded && !is_inside_folder(*recorded, *folder)))
        return fail("Invalid package path.");
      if (!locked.file_name_shared(id, record->filename)) {
        files.push_back(final_path);
        files.push_back(partial_path_for(final_path));
      }
      if (recorded && *recorded != final_path &&
          !locked.file_name_shared(id, platform::utf8_from_path(recorded->filename())))
        files.push_back(*recorded);
    }
    locked.erase(id);
    return {};
  });
  if (!removed) return fail(removed.error());
  for (const auto& file : files)
    if (auto deleted = delete_if_present(file); !deleted) return fail(deleted.error());
  return true;
}

}  // namespace quillmere
