#include "install/package_file.hpp"

#include <algorithm>

#include "downloads/download_commands.hpp"
#include "host/folders.hpp"
#include "host/platform/open_path.hpp"
#include "host/platform/utf8_path.hpp"

namespace quillmere {
namespace fs = std::filesystem;

std::optional<DownloadRecord> find_download(AppState& state, const std::string& id, bool ready_only) {
  return state.downloads.copy_first(
      [&](const DownloadRecord& r) { return r.id == id && (!ready_only || r.state == DownloadState::Ready); });
}

Result<fs::path> verified_package_path(const AppHandle& app, const DownloadRecord& record) {
  if (!record.file_path) return fail("Verified package is not available.");
  auto folder = downloads_folder(app);
  if (!folder) return folder;
  fs::path file = platform::path_from_utf8(*record.file_path);
  if (!is_inside_folder(file, *folder)) return fail("Invalid package path.");
  return file;
}

Status open_with_os(const AppHandle& app, const fs::path& path) {
  if (app.open_path) return app.open_path(path);
  return platform::open_path(path);
}

Result<platform::ProgramEnd> run_with_os(const AppHandle& app, const fs::path& path) {
  if (app.run_and_wait) return app.run_and_wait(path);
  return platform::run_and_wait(path);
}

}  // namespace quillmere
