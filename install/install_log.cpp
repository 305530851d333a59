#include "install/install_log.hpp"

#include <algorithm>
#include <mutex>
#include <system_error>

#include "host/files.hpp"
#include "host/folders.hpp"
#include "host/json/record_list_file.hpp"
#include "host/platform/replace_file.hpp"

namespace quillmere {
namespace fs = std::filesystem;

namespace {
Result<fs::path> install_log_path(const AppHandle& app) { return app_data_file(app, kInstallLogFile); }

// The log is the user's only record of installs: a damaged one is kept under a new name
// beside it before the first save replaces it.
Status keep_damaged_log(const fs::path& path) {
  if (!is_damaged_record_list(path, install_record_from_json)) return {};
  std::error_code error;
  fs::path kept;
  for (int n = 1;; ++n) {
    kept = path;
    kept += n == 1 ? ".damaged" : ".damaged-" + std::to_string(n);
    if (fs::symlink_status(kept, error).type() == fs::file_type::not_found) break;
  }
  return platform::replace_by_rename(path, kept);
}
}  // namespace

std::vector<InstallRecord> load_install_log(const AppHandle& app) {
  return read_record_list(install_log_path(app), install_record_from_json);
}

// Written to a temporary sibling that then replaces the log, so a crash mid-write never
// leaves a half-written log behind.
Status save_install_log(const AppHandle& app, const std::vector<InstallRecord>& records) {
  auto path = install_log_path(app);
  if (!path) return fail(path.error());
  if (auto created = create_folders(path->parent_path()); !created) return created;
  if (auto kept = keep_damaged_log(*path); !kept) return kept;
  auto replaced = replace_file_durably(*path, to_pretty_json(install_list_to_json(records)));
  if (!replaced) {
    std::error_code ignored;
    fs::remove(temporary_sibling(*path), ignored);
  }
  return replaced;
}

std::vector<InstallRecord> list_installs(const AppHandle&, AppState& state) { return state.installs.list(); }

Result<bool> remove_install_record(const AppHandle&, AppState& state, const std::string& product_id) {
  return state.installs.commit([&](std::vector<InstallRecord>& records) -> Result<bool> {
    return std::erase_if(records, [&](const InstallRecord& r) { return r.product_id == product_id; }) > 0;
  });
}

}  // namespace quillmere
