#pragma once
// The install log in memory, behind its own lock: nobody reads or changes the records without
// holding it. The lock is never held together with the downloads-list lock.
#include <mutex>
#include <vector>

#include "install/install_record.hpp"

namespace quillmere {

class InstallLogStore;

// The log while its lock is held.
class LockedInstallLog {
 public:
  std::vector<InstallRecord>& records() { return records_; }

 private:
  friend class InstallLogStore;
  LockedInstallLog(std::mutex& lock, std::vector<InstallRecord>& records) : guard_(lock), records_(records) {}
  std::unique_lock<std::mutex> guard_;
  std::vector<InstallRecord>& records_;
};

class InstallLogStore {
 public:
  LockedInstallLog lock() { return LockedInstallLog(lock_, records_); }

 private:
  std::mutex lock_;
  std::vector<InstallRecord> records_;
};

}  // namespace quillmere
