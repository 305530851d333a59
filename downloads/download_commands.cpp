#include "downloads/download_commands.hpp"

#include <mutex>

#include "downloads/download_history.hpp"

namespace quillmere {

std::vector<DownloadRecord> list_downloads(const AppHandle& app, AppState& state) {
  std::lock_guard guard(state.downloads_lock);
  if (state.downloads.empty()) state.downloads = load_download_history(app);
  return state.downloads;
}

std::vector<DownloadRecord> copy_downloads(AppState& state) {
  std::lock_guard guard(state.downloads_lock);
  return state.downloads;
}

}  // namespace quillmere
