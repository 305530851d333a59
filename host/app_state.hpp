#pragma once
// The one application state, alive for the whole process.
//
// Every lock of the program, and the order in which two may be held together:
//   `downloads` (download_store.hpp): the list lock, then under it the history writer's lock or
//     the publisher's lock; a run's stop flag and byte count take no lock. The file-scope save
//     lock of download_history.cpp is taken alone, by the history writer's thread or the set-up step.
//   `installs` (install_log_store.hpp): its file lock, then under it its log lock; neither is
//     held with the list lock.
//   `runtime`: the task pool's and the network engine's own locks, each held alone.
//   `catalog` (catalog_owner.hpp): its build lock, then under it its files lock (shared), then
//     its snapshot lock; the catalog refresh lock of catalog_refresh.cpp, then under it the files
//     lock (exclusive). Neither is held with a store's lock.
//   The file-scope staging lock of zip_staging.cpp (one ZIP staged at a time) is held alone,
//     never with any lock above.
// No lock is held across a network wait, a catalog read or a file write.
#include "catalog/catalog_owner.hpp"
#include "downloads/download_store.hpp"
#include "host/async/async_runtime.hpp"
#include "install/install_log_store.hpp"

namespace quillmere {

struct AppState {
  // The stores save into the handle's data folder and publish through its sink (read at each
  // event, so a sink set after this is made is the one used).
  explicit AppState(const AppHandle& app)
      : installs(InstallLogFile(app)),
        downloads(HistoryFile(app), [&app](const std::string& event, const std::string& payload) {
          app.emit_event(event, payload);
        }) {}

  // The install log, behind its own lock.
  InstallLogStore installs;

  // The downloads list and its runs, behind the list lock.
  DownloadStore downloads;

  // The parsed catalog, built again when its files change.
  CatalogOwner catalog;

  // Declared last so that it shuts down first, while the lists it works on still exist.
  AsyncRuntime runtime;
};

}  // namespace quillmere
