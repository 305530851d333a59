#include "install/install_log.hpp"

#include <algorithm>
#include <mutex>

#include "host/files.hpp"
#include "host/folders.hpp"
#include "host/json/record_list_file.hpp"

namespace quillmere {
namespace fs = std::filesystem;

namespace {
Result<fs::path> install_log_path(const AppHandle& app) { return app_data_file(app, kInstallLogFile); }
}  // namespace

std::vector<InstallRecord> load_install_log(const AppHandle& app) {
  return read_record_list(install_log_path(app), install_record_from_json);
}

Status save_install_log(const AppHandle& app, const std::vector<InstallRecord>& records) {
  auto path = install_log_path(app);
  if (!path) return fail(path.error());
  if (auto created = create_folders(path->parent_path()); !created) return created;
  return write_file(*path, to_pretty_json(install_list_to_json(records)));
}

std::vector<InstallRecord> list_installs(const AppHandle& app, AppState& state) {
  std::lock_guard guard(state.install_log_lock);
  if (state.install_log.empty()) state.install_log = load_install_log(app);
  return state.install_log;
}

Result<bool> remove_install_record(const AppHandle& app, AppState& state, const std::string& product_id) {
  std::lock_guard guard(state.install_log_lock);
  auto removed = std::erase_if(state.install_log,
                               [&](const InstallRecord& r) { return r.product_id == product_id; });
  if (removed == 0) return false;
  if (auto saved = save_install_log(app, state.install_log); !saved) return fail(saved.error());
  return true;
}

}  // namespace quillmere
