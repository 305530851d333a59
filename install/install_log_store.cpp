/*
 * Keeps the install log in memory and saves it through InstallLogFile. list fills the memory copy
 * from the file only when it is empty, and commit edits a copy that replaces the memory copy only
 * after the file save succeeds.
 */
#include "install/install_log_store.hpp"

#include <algorithm>

#include "install/install_log.hpp"

namespace quillmere {

std::vector<InstallRecord> InstallLogFile::load() const { return load_install_log(app_); }

Status InstallLogFile::save(const std::vector<InstallRecord>& records) const { return save_install_log(app_, records); }

std::vector<InstallRecord> InstallLogStore::list() {
  {
    std::lock_guard log(log_lock_);
    if (!records_.empty()) return records_;
  }
  // Read outside the log lock; the file lock keeps a change from being saved meanwhile.
  std::lock_guard file(file_lock_);
  auto loaded = file_.load();
  std::lock_guard log(log_lock_);
  // Another caller may have filled the log while the file was read; its records win over this
  // load.
  if (records_.empty()) records_ = std::move(loaded);
  return records_;
}

std::optional<InstallRecord> InstallLogStore::find(const std::string& product_id) {
  std::lock_guard log(log_lock_);
  // Reads only the memory copy: nothing is loaded from the file here.
  auto found = std::ranges::find(records_, product_id, &InstallRecord::product_id);
  if (found == records_.end()) return std::nullopt;
  return *found;
}

void InstallLogStore::replace_all(std::vector<InstallRecord> records) {
  std::lock_guard file(file_lock_);
  std::lock_guard log(log_lock_);
  records_ = std::move(records);
}

Result<bool> InstallLogStore::commit(const Edit& edit) {
  std::lock_guard file(file_lock_);
  std::vector<InstallRecord> changed;
  {
    std::lock_guard log(log_lock_);
    changed = records_;
  }
  auto edited = edit(changed);
  // An error, or an edit that changed nothing, returns before any save.
  if (!edited || !*edited) return edited;
  if (auto saved = file_.save(changed); !saved) return fail(saved.error());
  std::lock_guard log(log_lock_);
  records_ = std::move(changed);
  return true;
}

}  // namespace quillmere
