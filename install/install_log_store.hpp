#pragma once
// The install log in memory, behind its own lock, and the file it is saved to.
//
// Locks, in the order they may be taken:
//   1. the file lock (`file_lock_`): one change or one load of the file at a time, held while
//      the file is read or written;
//   2. the log lock (`log_lock_`): the records in memory, held only to copy or swap them.
// Neither is ever held together with the downloads-list lock.
//
// A change is made on a copy and becomes the log only once it is saved, so the log in memory
// always matches the file: a change the disk refused is never seen, and readers never wait for
// a file.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/app_handle.hpp"
#include "host/result.hpp"
#include "install/install_record.hpp"

namespace quillmere {

// "installed-apps.json" in the application data folder.
class InstallLogFile {
 public:
  explicit InstallLogFile(const AppHandle& app) : app_(app) {}
  std::vector<InstallRecord> load() const;
  Status save(const std::vector<InstallRecord>& records) const;

 private:
  const AppHandle& app_;
};

class InstallLogStore {
 public:
  explicit InstallLogStore(InstallLogFile file) : file_(std::move(file)) {}

  // The log as it stands; an empty log is read from the file again first.
  std::vector<InstallRecord> list();
  // A copy of the product's first record.
  std::optional<InstallRecord> find(const std::string& product_id);
  // The log read at start-up.
  void replace_all(std::vector<InstallRecord> records);

  // `edit` changes a copy of the log (it may look at files: no log lock is held) and answers
  // whether it changed anything, or a sentence that refuses the change. A change is saved and
  // only then becomes the log; a failed save answers its sentence and leaves the log as it was.
  using Edit = std::function<Result<bool>(std::vector<InstallRecord>&)>;
  Result<bool> commit(const Edit& edit);

 private:
  InstallLogFile file_;
  std::mutex file_lock_;
  std::mutex log_lock_;
  std::vector<InstallRecord> records_;
};

}  // namespace quillmere
