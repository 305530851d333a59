#pragma once
// The one application state, alive for the whole process.
//
// Lock order, for every owner below: the downloads-list lock first, then the stop-request lock
// (both inside `downloads`); the install-log lock is never held together with the
// downloads-list lock. No lock is held across a network wait or a catalog read.
#include "downloads/download_store.hpp"
#include "host/async/async_runtime.hpp"
#include "install/install_log_store.hpp"

namespace quillmere {

struct AppState {
  // The install log, behind its own lock.
  InstallLogStore installs;

  // The downloads list and the stop-request set, each behind its own lock.
  DownloadStore downloads;

  // Declared last so that it shuts down first, while the lists it works on still exist.
  AsyncRuntime runtime;
};

}  // namespace quillmere
