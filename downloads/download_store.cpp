/*
 * Holds the downloads list under one lock and sends every change through save_and_publish. A
 * change works on a LockedDownloads view, which can record what it touched in a journal so that a
 * failed change or a failed save can be undone. The history is then written on the writer's thread
 * without the lock, and the new list is published. Network threads report progress into their
 * DownloadRun's atomics without taking the lock and schedule the publisher. The publisher's tick,
 * deferred_work, folds those counts into the records, saves when a large step asked for it, and
 * spaces out progress lists. Every record change takes a new store-wide revision, which the JSON
 * cache uses to decide which texts are stale.
 */
#include "downloads/download_store.hpp"

#include <algorithm>
#include <system_error>
#include <utility>

#include "downloads/download_history.hpp"
#include "downloads/partial_file.hpp"
#include "host/url/code_points.hpp"

namespace quillmere {
namespace fs = std::filesystem;

namespace {
// 512 KiB: one progress report that advances this far past the previous one asks for a deferred
// save.
constexpr std::uint64_t kSaveStep = 524288;

// True when `name` folds to `key`, without making a folded copy of `name`.
bool same_file_key(std::string_view name, std::string_view key) { return equals_ignoring_ascii_case(name, key); }
}  // namespace

// guard_ locks list_lock_ for the whole life of the view; every member below relies on that lock
// being held.
LockedDownloads::LockedDownloads(DownloadStore& store) : store_(store), guard_(store.list_lock_) {}

const std::vector<DownloadRecord>& LockedDownloads::records() const { return store_.list_; }

const DownloadRecord* LockedDownloads::find(std::string_view id) const { return store_.find_locked(id); }

// Only the first change of an id in a commit copies the record into the journal, so undo restores
// the record as it was before the commit, not as it was after an earlier step. The touch gives the
// record a new revision, which makes its cached text stale.
DownloadRecord* LockedDownloads::change(std::string_view id) {
  DownloadRecord* record = store_.find_locked(id);
  if (!record) return nullptr;
  if (journal_ && std::none_of(journal_->changed.begin(), journal_->changed.end(),
                               [&](const DownloadRecord& r) { return r.id == id; }))
    journal_->changed.push_back(*record);
  store_.touch_locked(*record);
  return record;
}

// The check runs on the record as found, so a refused operation neither enters the journal nor
// changes the revision.
DownloadRecord* LockedDownloads::apply(std::string_view id, DownloadOperation operation) {
  const DownloadRecord* found = find(id);
  if (!found || !transition(found->state, operation).allowed) return nullptr;
  DownloadRecord* record = change(id);
  apply_transition(*record, operation);
  return record;
}

void LockedDownloads::add(DownloadRecord record) { insert(store_.list_.size(), std::move(record)); }

// The position is clamped to the list's size, so an undo that reinserts at 5 into a list of 3
// appends the record. The cache shifts its entries to stay aligned with the list.
void LockedDownloads::insert(size_t position, DownloadRecord record) {
  auto& list = store_.list_;
  position = std::min(position, list.size());
  store_.touch_locked(record);
  if (journal_) journal_->added.push_back(record.id);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), std::move(record));
  store_.json_cache_.inserted(position);
}

// The journal keeps both the position and the whole record, so undo can put it back in the same
// place. The revision rises even though no record was touched, so texts keyed by revision see the
// list change.
std::optional<size_t> LockedDownloads::erase(std::string_view id) {
  auto& list = store_.list_;
  auto it = std::find_if(list.begin(), list.end(), [&](const DownloadRecord& r) { return r.id == id; });
  if (it == list.end()) return std::nullopt;
  size_t position = static_cast<size_t>(it - list.begin());
  if (journal_) journal_->erased.emplace_back(position, *it);
  list.erase(it);
  ++store_.revision_;
  store_.json_cache_.erased(position);
  return position;
}

// Not journaled: every record gets a fresh revision and the whole cache is marked replaced.
void LockedDownloads::replace_all(std::vector<DownloadRecord> records) {
  store_.list_ = std::move(records);
  for (auto& record : store_.list_) store_.touch_locked(record);
  store_.json_cache_.replaced();
}

HistoryWriter::Ticket LockedDownloads::save() const { return store_.save_locked(); }

void LockedDownloads::publish() { store_.emit_locked(); }

// Progress is folded in first, so the texts carry the newest counts.
RecordTexts LockedDownloads::texts() {
  store_.fold_progress_locked();
  return store_.json_cache_.compact(store_.list_, store_.revision_);
}

void LockedDownloads::request_stop(const std::string& id) { store_.runs_.request_stop(id); }

std::string LockedDownloads::unique_file_name(const std::string& wanted, const std::set<std::string>& on_disk) const {
  // A scan without copies: a long list holds the lock for little more than its comparisons.
  return first_free_file_name(wanted, [&](const std::string& name) {
    // The candidate is folded once; each record's name is compared to the key without being folded
    // itself.
    std::string key = file_key(name);
    return on_disk.contains(key) || store_.runs_.claims(key) ||
           std::any_of(store_.list_.begin(), store_.list_.end(),
                       [&](const DownloadRecord& r) { return same_file_key(r.filename, key); });
  });
}

// runs_.begin may refuse with an error text. A handle that is accepted is journaled, so an undone
// commit ends the run and releases its file claim.
Result<TransferHandle> LockedDownloads::begin_run(const std::string& id) {
  const DownloadRecord* record = find(id);
  if (!record) return fail("Download record disappeared.");
  auto run = store_.runs_.begin(id, record->filename);
  if (!run) return fail(run.error());
  TransferHandle handle{*run};
  if (journal_) journal_->begun.push_back(handle);
  return handle;
}

void LockedDownloads::end_run(const TransferHandle& run) { store_.runs_.end(run.run); }

// Runs begun end, records added leave, changed ones return to what they were and erased ones
// return to where they were, newest first.
void LockedDownloads::undo(CommitJournal& journal) {
  // The journal pointer is cleared first, so the erase and insert calls below are not recorded
  // into the journal that is being undone.
  journal_ = nullptr;
  for (const auto& run : journal.begun) store_.runs_.end(run.run);
  for (const auto& id : journal.added) erase(id);
  for (auto& before : journal.changed)
    if (DownloadRecord* record = store_.find_locked(before.id)) {
      *record = std::move(before);
      store_.touch_locked(*record);
    }
  // Records go back newest first. For example, erasing positions 2 and then 2 again (originally 3)
  // reinserts the second at 2 and then the first at 2, which restores the order 2, 3. An id
  // already present is skipped.
  for (auto it = journal.erased.rbegin(); it != journal.erased.rend(); ++it)
    if (!find(it->second.id)) insert(it->first, std::move(it->second));
  // The journal is reset, so it is empty.
  journal = CommitJournal{};
}

// True when a record with a different id uses the same file name, ignoring ASCII case.
bool LockedDownloads::file_name_shared(const std::string& id, const std::string& filename) const {
  std::string key = file_key(filename);
  return std::any_of(store_.list_.begin(), store_.list_.end(),
                     [&](const DownloadRecord& r) { return r.id != id && same_file_key(r.filename, key); });
}

// A snapshot taken under the lock; the caller may use it freely afterwards.
std::vector<DownloadRecord> DownloadStore::copy() {
  std::lock_guard guard(list_lock_);
  return list_;
}

// The caller must hold list_lock_. The pointer is valid only until the list next changes.
DownloadRecord* DownloadStore::find_locked(std::string_view id) {
  auto it = std::find_if(list_.begin(), list_.end(), [&](const DownloadRecord& r) { return r.id == id; });
  return it == list_.end() ? nullptr : &*it;
}

// Returns a copy, not a pointer, because the lock is released on return.
std::optional<DownloadRecord> DownloadStore::copy_first(const std::function<bool(const DownloadRecord&)>& matches) {
  std::lock_guard guard(list_lock_);
  auto it = std::find_if(list_.begin(), list_.end(), matches);
  if (it == list_.end()) return std::nullopt;
  return *it;
}

// Every touch takes a new, strictly larger value from the store-wide counter.
void DownloadStore::touch_locked(DownloadRecord& record) { record.revision.value = ++revision_; }

// last_emit_ is the starting point that flush_progress uses to space out progress lists.
void DownloadStore::emit_locked() {
  fold_progress_locked();
  last_emit_ = std::chrono::steady_clock::now();
  publisher_.publish(json_cache_.compact(list_, revision_));
}

void DownloadStore::publish() {
  std::lock_guard guard(list_lock_);
  emit_locked();
}

bool DownloadStore::is_current_locked(const TransferHandle& run) const { return runs_.is_current(run.run); }

// With TakeBack, a failed change or a failed save leaves the list as it was before the call.
Status DownloadStore::commit(const std::function<Status(LockedDownloads&)>& change,
                             const std::function<void(LockedDownloads&)>& saved) {
  return save_and_publish(change, saved, FailedSave::TakeBack);
}

// The one sequence of every change: under the lock, saved by the writer's thread while this
// waits without the lock, then published (each list taken under the lock, so events follow the
// changes in order).
Status DownloadStore::save_and_publish(const std::function<Status(LockedDownloads&)>& change,
                                       const std::function<void(LockedDownloads&)>& saved, FailedSave rule) {
  CommitJournal journal;
  HistoryWriter::Ticket ticket;
  {
    LockedDownloads locked(*this);
    // Only TakeBack records a journal. Changes made with Keep stay in the list even when the save
    // fails.
    if (rule == FailedSave::TakeBack) locked.journal_ = &journal;
    // The undo happens under the same lock as the change, so no other thread sees the half-made
    // change.
    if (auto done = change(locked); !done) {
      locked.undo(journal);
      return done;
    }
    locked.journal_ = nullptr;
    // An empty journal means no record was changed, added or erased and no run was begun, so there
    // is nothing to save.
    if (rule == FailedSave::TakeBack && journal.empty()) return {};  // nothing changed: nothing to save
    // save_locked takes its texts now, so the document matches this change even if other commits
    // follow before the write.
    ticket = save_locked();
  }
  // The wait happens without the lock, so other commits and progress folding can go on while the
  // file is written.
  Status result = writer_.wait(ticket);
  // A failed TakeBack save is undone and nothing is published; the caller gets the writer's error.
  if (!result && rule == FailedSave::TakeBack) {
    LockedDownloads locked(*this);
    locked.undo(journal);
    return result;
  }
  // The lock is taken again: `saved` runs only once the save succeeded (or under Keep), and then
  // the list is published.
  LockedDownloads locked(*this);
  if (saved) saved(locked);
  emit_locked();
  return result;
}

// Returns null when the run is no longer current or its record is gone. Any pending answer and
// count are absorbed first, so a state change sees them: a Queued record with a pending answer
// becomes Downloading before, for example, Verify is applied.
DownloadRecord* DownloadStore::current(const TransferHandle& run) {
  if (!is_current_locked(run)) return nullptr;
  DownloadRecord* record = find_locked(run.id());
  if (!record) return nullptr;
  absorb_locked(*run.run, *record);  // the run's answer and newest count first
  touch_locked(*record);             // taken to be changed
  return record;
}

void DownloadStore::absorb_locked(DownloadRun& run, DownloadRecord& record) {
  // Taken at most once per answer. A total of 0 means the length is not known and becomes nullopt.
  // If Receive is refused, the error, retry and total stay as they were.
  if (auto total = run.take_receiving()) {
    touch_locked(record);
    if (apply_transition(record, DownloadOperation::Receive).allowed) {
      record.error.reset();
      record.retry.reset();
      record.total_bytes = *total == 0 ? std::nullopt : std::optional<std::uint64_t>(*total);
    }
  }
  // The count is written only when it differs, so an unchanged count takes no new revision and
  // leaves the cached text valid.
  if (auto bytes = run.take_bytes(); bytes && *bytes != record.bytes) {
    touch_locked(record);
    record.bytes = *bytes;
  }
}

// Each run's answer and newest byte count go into its record; a run whose record left the list
// is told so, and a step of 512 KiB or more asks for a save.
void DownloadStore::fold_progress_locked() {
  // A run whose record has left the list is ended, so its transfer stops writing.
  for (const auto& [id, run] : runs_.runs()) {
    DownloadRecord* record = find_locked(id);
    if (!record) {
      run->end();
      continue;
    }
    absorb_locked(*run, *record);
    // Only one deferred save is pending at a time; save_locked clears the flag again.
    if (run->take_jump() && !save_wanted_) {
      save_wanted_ = true;  // saved off the network thread; a failed save is dropped
      publisher_.schedule(std::chrono::steady_clock::now());
    }
  }
}

// Null when the run is no longer current, so a replaced run cannot learn its record's name.
std::optional<std::string> DownloadStore::file_name(const TransferHandle& run) {
  std::lock_guard guard(list_lock_);
  if (!is_current_locked(run)) return std::nullopt;
  if (const DownloadRecord* record = find_locked(run.id())) return record->filename;
  return std::nullopt;
}

bool DownloadStore::begin_receiving(const TransferHandle& run, std::uint64_t bytes,
                                    std::optional<std::uint64_t> total) {
  // Runs without the lock. A run that has already ended gets false.
  if (!run.run || run.run->ended()) return false;
  run.run->set_receiving(bytes, total.value_or(0));
  // answer_waiting_ makes the next tick publish at once, ignoring the spacing.
  answer_waiting_.store(true);
  fold_scheduled_.store(true);
  publisher_.schedule(std::chrono::steady_clock::now());
  return true;
}

bool DownloadStore::report_progress(const TransferHandle& run, std::uint64_t bytes) {
  if (!run.run || run.run->ended()) return false;
  run.run->set_bytes(bytes, kSaveStep);
  // The exchange means only the first report since the last publish schedules a tick; later
  // reports only update the run's atomics.
  if (!fold_scheduled_.exchange(true)) publisher_.schedule(std::chrono::steady_clock::now());
  return true;
}

// The wait is published here but not saved.
bool DownloadStore::begin_waiting(const TransferHandle& run, const RetryWait& wait) {
  std::lock_guard guard(list_lock_);
  DownloadRecord* record = current(run);
  if (!record) return false;
  record->retry = wait;
  emit_locked();
  return true;
}

bool DownloadStore::begin_verifying(const TransferHandle& run) {
  bool verifying = false;
  (void)save_and_publish(
      [&](LockedDownloads&) -> Status {
        DownloadRecord* record = current(run);
        verifying = record && apply_transition(*record, DownloadOperation::Verify).allowed;
        // The empty failure only keeps a refused or stale run from causing a save or a publish;
        // under Keep nothing is undone. The caller learns of the refusal through the false result.
        return verifying ? Status{} : fail("");  // nothing changed: nothing saved or published
      },
      nullptr, FailedSave::Keep);
  return verifying;
}

void DownloadStore::finish_ready(const TransferHandle& run, std::uint64_t size, const std::string& file_path,
                                 std::optional<VerifiedFile> verified) {
  // Both counts are set to the final size. A server that never sent a length thus ends with a
  // total equal to its bytes.
  finish(run, [&](DownloadRecord& record) {
    if (!apply_transition(record, DownloadOperation::Finish).allowed) return;
    record.bytes = size;
    record.total_bytes = size;
    record.error.reset();
    record.file_path = file_path;
    record.verified = std::move(verified);
  });
}

void DownloadStore::finish_canceled(const TransferHandle& run, const std::string& text) {
  finish(run, [&](DownloadRecord& record) {
    if (apply_transition(record, DownloadOperation::Cancel).allowed) record.error = text;
  });
}

void DownloadStore::finish_failed(const TransferHandle& run, const std::string& text) {
  finish(run, [&](DownloadRecord& record) {
    if (apply_transition(record, DownloadOperation::Fail).allowed) record.error = text;
  });
}

// A run's end: the change (when the run is still current), the run's claim released, a save
// and a publish, all in one locked section.
void DownloadStore::finish(const TransferHandle& run,
                           const std::function<void(DownloadRecord&)>& change) {
  (void)save_and_publish(
      [&](LockedDownloads&) -> Status {
        // The retry is cleared whenever the run is still current, even when the change's
        // transition is refused.
        if (DownloadRecord* record = current(run)) {
          record->retry.reset();
          change(*record);
        }
        // The claim is released even when the run was no longer current, in the same locked
        // section as the change.
        runs_.end(run.run);
        return {};
      },
      nullptr, FailedSave::Keep);
}

HistoryWriter::Ticket DownloadStore::save_locked() {
  fold_progress_locked();
  save_wanted_ = false;  // this save covers a deferred one
  RecordTexts texts = json_cache_.pretty(list_, revision_);
  // The lambda captures the texts by value, so the writer's thread builds the document from this
  // snapshot.
  return writer_.submit([texts] { return pretty_document(texts); });
}

// Runs only when a large step asked for a save; the result of the save is dropped.
void DownloadStore::save_deferred() {
  HistoryWriter::Ticket ticket;
  {
    std::lock_guard guard(list_lock_);
    if (!save_wanted_) return;
    ticket = save_locked();
  }
  (void)writer_.wait(ticket);
}

void DownloadStore::prepare_texts() {
  {
    std::lock_guard guard(list_lock_);
    texts_wanted_ = true;
  }
  publisher_.schedule(std::chrono::steady_clock::now());
}

// A few records at a time, so that a command or a transfer's end never waits for a long list.
void DownloadStore::prepare_texts_deferred() {
  // The guard is scoped to one pass of the loop, so the lock is released between batches. The flag
  // clears once prepare reports that the whole list is done.
  constexpr size_t kBatch = 100;
  for (;;) {
    std::lock_guard guard(list_lock_);
    if (!texts_wanted_) return;
    if (json_cache_.prepare(list_, revision_, kBatch)) texts_wanted_ = false;
  }
}

// The deferred save comes first; then progress is published; the preparation of texts runs last.
void DownloadStore::deferred_work() {
  save_deferred();
  flush_progress();
  prepare_texts_deferred();
}

// The publisher's tick: at most one list for byte counts in each 50 ms, the newest one last; a
// server's answer is published at once.
void DownloadStore::flush_progress() {
  if (!fold_scheduled_.load()) return;
  std::lock_guard guard(list_lock_);
  // The spacing grows with the size of the compact list, so a list twice as large waits twice as
  // long between progress lists; kProgressInterval is the least wait.
  auto spacing = std::chrono::milliseconds(json_cache_.compact_bytes() * 1000 / kProgressBytesPerSecond);
  auto due = last_emit_ + std::max<std::chrono::milliseconds>(kProgressInterval, spacing);
  // If no answer is waiting and it is too early, the tick is moved to `due`. fold_scheduled_ stays
  // set, so reports in the meantime do not schedule more ticks.
  if (!answer_waiting_.exchange(false) && std::chrono::steady_clock::now() < due) return publisher_.schedule(due);
  // The flag is cleared before publishing, so a count set during the publish schedules a new tick.
  fold_scheduled_.store(false);  // counts set after this are folded by the next tick
  emit_locked();
}

}  // namespace quillmere
