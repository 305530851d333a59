#pragma once
// The one application state. Each member has its own lock. Where the downloads-list lock and
// the stop-request lock are both needed, the downloads-list lock is taken first; the install-log
// lock is never held together with the downloads-list lock.
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "downloads/download_record.hpp"
#include "install/install_record.hpp"

namespace quillmere {

struct AppState {
  std::mutex install_log_lock;
  std::vector<InstallRecord> install_log;

  std::mutex downloads_lock;
  std::vector<DownloadRecord> downloads;

  std::mutex stop_requests_lock;
  std::set<std::string> stop_requests;
};

}  // namespace quillmere
