#pragma once
// The downloads list and its runs, with the history save and the publishing of
// "downloads:changed". Nobody touches the list without its lock: commands work through `lock()`,
// transfers through the handle-checked operations below.
//
// Locks, in the order they may be taken:
//   1. the downloads-list lock (`list_lock_`): the list, the runs, the JSON cache;
//   2. the history writer's lock (history_writer.hpp): the newest document, taken under 1;
//   3. the publisher's lock (list_publisher.hpp): its outbox and timer, taken under 1;
//   4. the file-scope save lock of download_history.cpp: one writer of the temporary file,
//      taken alone by the history writer's thread or a set-up step (never under 1).
// A run's stop flag and byte count are atomics of the run, read and written without any lock.
// The install-log lock is never held together with the downloads-list lock; the file-scope
// lock of zip_staging.cpp is never held with any of these. None is held across a network wait,
// a catalog read or a file write: under the list lock a save only takes its number and its
// text; the file is written after the lock is released, and the newest text always wins.
//
// Files: a record owns its final file and its partial file. Its file name is made unique among
// the list's records and the folder's files when the record is made (the folder is asked outside
// the list lock), and a run (one transfer of one record) claims that name in the run registry
// under the list lock when it starts, so no two transfers ever write one path.
//
// Commands change records only through `DownloadStore::commit`, the one failure rule: the change
// is saved by the history writer's thread while the command waits, and a save that fails takes
// the whole change back (records added leave, changed ones return to what they were, runs begun
// end) and the command answers the save's sentence; only a saved change is published. A transfer changes its record only through its `TransferHandle`; once the
// record has moved on to another run, or left the list, the old transfer's changes are dropped.
//
// Change events: every change a command makes and every state change of a transfer is saved
// first and then published; each list is taken while the list lock is held, so successive
// events carry successive list states. Taking a list costs only the records that changed since the last one (their JSON
// is cached); joining it and handing it to the sink happens on the publisher's own thread, never
// on the network thread or a command's. Byte counts go from the network thread into the run
// and reach the record on the publisher's tick: at most one event per 50 ms (so about 20 a
// second for each listener; fewer for a list of more than 800 KB, see kProgressBytesPerSecond),
// and a coalesced update goes out once its time is up, so the newest list is always the last one.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "downloads/download_history.hpp"
#include "downloads/download_record.hpp"
#include "downloads/download_run.hpp"
#include "downloads/history_writer.hpp"
#include "downloads/list_publisher.hpp"
#include "downloads/run_registry.hpp"
#include "downloads/record_json_cache.hpp"
#include "host/app_handle.hpp"
#include "host/async/hold_timed_mutex.hpp"
#include "host/result.hpp"

namespace quillmere {

class DownloadStore;

// One transfer's right to change one record: the run it was started for.
struct TransferHandle {
  std::shared_ptr<DownloadRun> run;
  const std::string& id() const { return run->id(); }
};

// What one commit changed, to take it back when its save fails.
struct CommitJournal {
  std::vector<DownloadRecord> changed;                      // each record as it was, once
  std::vector<std::string> added;                           // ids
  std::vector<std::pair<size_t, DownloadRecord>> erased;    // where each was, and what
  std::vector<TransferHandle> begun;
  bool empty() const { return changed.empty() && added.empty() && erased.empty() && begun.empty(); }
};

// The list while its lock is held. Records change only through it (or the store's own
// operations), and every change gives the record and the list a new revision.
class LockedDownloads {
 public:
  const std::vector<DownloadRecord>& records() const;
  // The first record with exactly this id, or null.
  const DownloadRecord* find(std::string_view id) const;
  // The same, to be changed: the record takes a new revision now.
  DownloadRecord* change(std::string_view id);
  // The record moved on by `operation` as the transition table says, to be changed further; null
  // (and nothing changed) when the record is gone or the table refuses.
  DownloadRecord* apply(std::string_view id, DownloadOperation operation);
  void add(DownloadRecord record);
  // Puts a record back at `position` (or last, when the list has become shorter).
  void insert(size_t position, DownloadRecord record);
  // Takes the first record with this id out of the list; its position, or nothing.
  std::optional<size_t> erase(std::string_view id);
  void replace_all(std::vector<DownloadRecord> records);

  // Hands the list as it stands to the history writer; wait for the result with
  // `DownloadStore::wait_saved` once this lock is released.
  HistoryWriter::Ticket save() const;
  // Emits "downloads:changed" with the list as it stands.
  void publish();
  // The list as it stands, as JSON texts to be joined once the lock is released.
  RecordTexts texts();
  // Asks the record's current run to stop; nothing when no run is going.
  void request_stop(const std::string& id);

  // `wanted` when no record names it, no run writes it and `on_disk` (case-folded names found in
  // the folder) does not hold it; otherwise the first free "stem-2.ext", "stem-3.ext", ...
  std::string unique_file_name(const std::string& wanted, const std::set<std::string>& on_disk) const;
  // Starts a run for a record that was just added or set "queued": its file name is claimed for
  // this run alone. Refused when another record's run is writing a file of that name.
  Result<TransferHandle> begin_run(const std::string& id);
  // Ends a run that never started its transfer: its claim on the file name goes with it.
  void end_run(const TransferHandle& run);
  // True when another record than `id` names `filename` (a history from before names were made
  // unique can hold two).
  bool file_name_shared(const std::string& id, const std::string& filename) const;

 private:
  friend class DownloadStore;
  explicit LockedDownloads(DownloadStore& store);
  void undo(CommitJournal& journal);
  DownloadStore& store_;
  std::unique_lock<HoldTimedMutex> guard_;
  CommitJournal* journal_ = nullptr;  // set inside a commit
};

class DownloadStore {
 public:
  // Saves go to `history`, "downloads:changed" to `sink`.
  DownloadStore(HistoryFile history, EventSink sink)
      : writer_(std::move(history)), publisher_(std::move(sink), [this] { deferred_work(); }) {}

  static constexpr auto kProgressInterval = std::chrono::milliseconds(50);
  // A long list's byte counts go out less often: at most about this many bytes of lists per
  // second for each listener (a list of 10,000 records is some 2.8 MB).
  static constexpr std::size_t kProgressBytesPerSecond = 16'000'000;

  LockedDownloads lock() { return LockedDownloads(*this); }
  std::vector<DownloadRecord> copy();
  // A copy of the first record that matches, without copying the list.
  std::optional<DownloadRecord> copy_first(const std::function<bool(const DownloadRecord&)>& matches);

  // `publish_downloads`: emits the whole list now.
  void publish();
  // The result of a save handed over under the list lock; never call it with that lock held.
  Status wait_saved(HistoryWriter::Ticket ticket) { return writer_.wait(ticket); }

  // A command's change: `change` runs under the list lock and answers a refusal or nothing; a
  // refusal takes back what it did and is answered. A change is saved (the caller waits, without
  // the lock), and a failed save takes it back and answers the save's sentence; a saved change
  // runs `saved` under the lock (what may go out only once the history holds the change, such as
  // a stop request) and is published. Never call it with the list lock held.
  Status commit(const std::function<Status(LockedDownloads&)>& change,
                const std::function<void(LockedDownloads&)>& saved = nullptr);

  // What a transfer may do to its record. Each answers false (and changes nothing) when the
  // handle's run is over: the record left the list or moved on to another run.
  //
  // The record's file name, while the run is current.
  std::optional<std::string> file_name(const TransferHandle& run);
  // The server answered (the network thread, without the list lock): "downloading" from the
  // resume offset, folded into the record and published by the publisher at once.
  bool begin_receiving(const TransferHandle& run, std::uint64_t bytes,
                       std::optional<std::uint64_t> total);
  // The byte count moved (the network thread, without the list lock): folded into the record
  // by the publisher's tick and published coalesced; saved when one step grew it by 512 KiB or
  // more (a transfer reporting often in small steps is saved only on its changes of state).
  // False once the record has left the list.
  bool report_progress(const TransferHandle& run, std::uint64_t bytes);
  // The run failed in a way worth another try and waits before it (a task, never the network
  // thread): published, not saved, as no state changed. Cleared by the next answer or the end.
  bool begin_waiting(const TransferHandle& run, const RetryWait& wait);
  // All bytes are on disk and the digest is being compared; saved and published.
  bool begin_verifying(const TransferHandle& run);
  // The ends of a run: each saves, publishes and releases the run's claim on its file.
  // `verified` is what the run renamed, when it could tell.
  void finish_ready(const TransferHandle& run, std::uint64_t size, const std::string& file_path,
                    std::optional<VerifiedFile> verified = std::nullopt);
  void finish_canceled(const TransferHandle& run, const std::string& text);
  // Leaves a record that is already "canceled" as it is.
  void finish_failed(const TransferHandle& run, const std::string& text);

  // Makes every record's list and history texts on the publisher's thread, ahead of the first
  // change that needs them.
  void prepare_texts();
  // The longest time the list lock was held since the last call (for benchmarks).
  std::chrono::steady_clock::duration take_longest_list_hold() { return list_lock_.take_longest_hold(); }
  // Returns once every list published so far has reached the sink (the headless host answers a
  // command only after the lists its change published).
  void wait_published() { publisher_.wait_idle(); }

  // The stop check, without a lock: true once for each stop asked of this run.
  static bool take_stop_request(const TransferHandle& run) { return run.run && run.run->take_stop(); }

 private:
  friend class LockedDownloads;
  void emit_locked();
  // On the publisher's thread: a history save the network thread asked for, then a coalesced
  // progress update whose time has come.
  void deferred_work();
  void prepare_texts_deferred();
  void save_deferred();
  void flush_progress();
  // Hands the list as it stands to the writer; the list lock must be held.
  HistoryWriter::Ticket save_locked();
  // The record while `run` is current, taken to be changed (it gets a new revision), else null;
  // the list lock must be held.
  DownloadRecord* current(const TransferHandle& run);
  // True while `run` is its record's current run; the list lock must be held.
  bool is_current_locked(const TransferHandle& run) const;
  // Moves the runs' answers and byte counts into their records; the list lock must be held.
  void fold_progress_locked();
  // One run's answer and newest byte count into its record.
  void absorb_locked(DownloadRun& run, DownloadRecord& record);
  // A record changed: it and the list take a new revision.
  void touch_locked(DownloadRecord& record);
  DownloadRecord* find_locked(std::string_view id);
  void finish(const TransferHandle& run, const std::function<void(DownloadRecord&)>& change);
  // What a failed save does to the change: a command's is taken back (`commit`); a run's is kept,
  // as it tells what the run already did on disk (a file renamed, a transfer ended), and taking
  // it back would leave a record in a state no run is behind. The next save carries it.
  enum class FailedSave { TakeBack, Keep };
  Status save_and_publish(const std::function<Status(LockedDownloads&)>& change,
                          const std::function<void(LockedDownloads&)>& saved, FailedSave rule);

  HoldTimedMutex list_lock_;
  std::vector<DownloadRecord> list_;
  std::uint64_t revision_ = 0;  // the list's: every change of a record or of the list
  std::chrono::steady_clock::time_point last_emit_{};
  std::atomic<bool> fold_scheduled_ = false;  // a fold of the runs' byte counts is asked for
  std::atomic<bool> answer_waiting_ = false;  // a run's answer waits to be published at once
  bool save_wanted_ = false;  // a deferred save waits
  bool texts_wanted_ = false;
  HistoryWriter writer_;
  RecordJsonCache json_cache_;
  RunRegistry runs_;

  // Declared last: its thread ends first, while the list it flushes from still exists.
  ListPublisher publisher_;
};

}  // namespace quillmere
