#include "downloads/download_store.hpp"

#include <algorithm>

#include "downloads/download_history.hpp"

namespace quillmere {

namespace {
constexpr std::uint64_t kSaveStep = 524288;
}

LockedDownloads::LockedDownloads(DownloadStore& store) : store_(store), guard_(store.list_lock_) {}

std::vector<DownloadRecord>& LockedDownloads::records() { return store_.list_; }

DownloadRecord* LockedDownloads::find(std::string_view id) {
  auto& list = store_.list_;
  auto it = std::find_if(list.begin(), list.end(), [&](const DownloadRecord& r) { return r.id == id; });
  return it == list.end() ? nullptr : &*it;
}

Status LockedDownloads::save(const AppHandle& app) const { return save_download_history(app, store_.list_); }

void LockedDownloads::publish(const AppHandle& app) { store_.emit_locked(app); }

void LockedDownloads::request_stop(const std::string& id) {
  std::lock_guard guard(store_.stop_lock_);
  store_.stop_requests_.insert(id);
}

std::vector<DownloadRecord> DownloadStore::copy() {
  std::lock_guard guard(list_lock_);
  return list_;
}

void DownloadStore::emit_locked(const AppHandle& app) {
  progress_pending_ = false;
  last_emit_ = std::chrono::steady_clock::now();
  try {
    app.emit_event("downloads:changed", to_compact_json(download_list_to_json(list_)));
  } catch (...) {
    // A failure to emit is ignored.
  }
}

void DownloadStore::publish(const AppHandle& app) {
  std::lock_guard guard(list_lock_);
  emit_locked(app);
}

void DownloadStore::update_download(const AppHandle& app, const DownloadRecord& record) {
  std::lock_guard guard(list_lock_);
  auto it = std::find_if(list_.begin(), list_.end(), [&](const DownloadRecord& r) { return r.id == record.id; });
  bool persist = true;
  bool progress_only = false;
  if (it != list_.end()) {
    bool state_changed = it->state != record.state;
    bool grew = record.bytes > it->bytes && record.bytes - it->bytes >= kSaveStep;
    persist = state_changed || grew;
    DownloadRecord before = *it;
    before.bytes = record.bytes;
    progress_only = !state_changed && before == record;
    *it = record;
  }
  if (persist) (void)save_download_history(app, list_);  // a failed save is dropped
  if (progress_only && std::chrono::steady_clock::now() - last_emit_ < kProgressInterval) {
    progress_pending_ = true;
    return;
  }
  emit_locked(app);
}

std::optional<std::chrono::steady_clock::time_point> DownloadStore::flush_progress(const AppHandle& app) {
  std::lock_guard guard(list_lock_);
  if (!progress_pending_) return std::nullopt;
  auto due = last_emit_ + kProgressInterval;
  if (std::chrono::steady_clock::now() < due) return due;
  emit_locked(app);
  return std::nullopt;
}

bool DownloadStore::take_stop_request(const std::string& id) {
  std::lock_guard guard(stop_lock_);
  return stop_requests_.erase(id) > 0;
}

}  // namespace quillmere
