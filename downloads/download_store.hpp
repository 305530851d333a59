#pragma once
// The downloads list and the stop-request set, with the history save and the publishing of
// "downloads:changed". Nobody touches the list without its lock: commands and transfers work
// through `lock()` or the operations below.
//
// Locks: the downloads-list lock, then (when both are needed) the stop-request lock; the
// install-log lock is never held together with the downloads-list lock. None is held across a
// network wait or a catalog read. Saves happen under the list lock, so two saves never
// interleave and a later list state is never overwritten by an earlier one.
//
// Change events: every change a command makes and every state change of a transfer is emitted
// at once and in order, while the list lock is held, so successive events carry successive
// list states. Updates that only move a running transfer's byte count are coalesced: at most one
// event per 50 ms reaches the sink (so about 20 a second for each listener), and a coalesced
// update is delivered by `flush_progress` once its 50 ms are up, so the newest list is always the
// last one delivered.
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "downloads/download_record.hpp"
#include "host/app_handle.hpp"
#include "host/result.hpp"

namespace quillmere {

class DownloadStore;

// The list while its lock is held.
class LockedDownloads {
 public:
  std::vector<DownloadRecord>& records();
  // The first record with exactly this id, or null.
  DownloadRecord* find(std::string_view id);
  // `save_download_history` with the list as it stands.
  Status save(const AppHandle& app) const;
  // Emits "downloads:changed" with the list as it stands.
  void publish(const AppHandle& app);
  // Adds the id to the stop-request set (the stop lock is taken inside, after the list lock).
  void request_stop(const std::string& id);

 private:
  friend class DownloadStore;
  explicit LockedDownloads(DownloadStore& store);
  DownloadStore& store_;
  std::unique_lock<std::mutex> guard_;
};

class DownloadStore {
 public:
  static constexpr auto kProgressInterval = std::chrono::milliseconds(50);

  LockedDownloads lock() { return LockedDownloads(*this); }
  std::vector<DownloadRecord> copy();

  // `publish_downloads`: emits the whole list now.
  void publish(const AppHandle& app);
  // `update_download`, used by transfers: replaces the record with the same id (never inserts),
  // saves when the state changed or the byte count grew by 512 KiB or more, and publishes
  // (coalesced when only the byte count moved).
  void update_download(const AppHandle& app, const DownloadRecord& record);
  // Delivers a coalesced progress update whose time has come. Answers when it wants to be
  // called again, or nothing when no update is waiting.
  std::optional<std::chrono::steady_clock::time_point> flush_progress(const AppHandle& app);

  // The stop check: removes the id from the stop-request set; true when it was there.
  bool take_stop_request(const std::string& id);

 private:
  friend class LockedDownloads;
  void emit_locked(const AppHandle& app);

  std::mutex list_lock_;
  std::vector<DownloadRecord> list_;
  std::chrono::steady_clock::time_point last_emit_{};
  bool progress_pending_ = false;  // guarded by list_lock_ like the two fields above

  std::mutex stop_lock_;
  std::set<std::string> stop_requests_;
};

}  // namespace quillmere
