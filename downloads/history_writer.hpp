#pragma once
// The one writer of the download history for the downloads store, with a thread of its own.
// Under the list lock the store only hands over the newest document and gets its number; the
// writer's thread makes its bytes and writes the file, so no command's thread (the window's
// among them) ever writes it, and a command that must know the result waits for it. A document
// overtaken by a newer one before it was written is never written: the newest always wins.
//
// Locks: the writer's own lock is taken after the list lock (by `submit`) or alone (by `wait`),
// and never held while writing. `wait` must not be called with the list lock held.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "downloads/download_history.hpp"
#include "host/result.hpp"

namespace quillmere {

class HistoryWriter {
 public:
  using Ticket = std::uint64_t;
  // Makes the document's bytes; called on the writer's thread outside every lock.
  using Document = std::function<std::string()>;

  explicit HistoryWriter(HistoryFile file);
  // Writes what was handed over and not yet written, then ends the thread.
  ~HistoryWriter();
  HistoryWriter(const HistoryWriter&) = delete;
  HistoryWriter& operator=(const HistoryWriter&) = delete;

  // The newest history document; its number. Cheap: nothing is made or written here.
  Ticket submit(Document document);
  Ticket submit(std::string text) {
    return submit([text = std::move(text)] { return text; });
  }
  // Returns once a document at least as new as `ticket` was saved, with that save's result.
  Status wait(Ticket ticket);

 private:
  void work();
  // Writes the pending document; the lock is held on entry and on return, not while writing.
  void write_pending(std::unique_lock<std::mutex>& guard);

  const HistoryFile file_;
  std::mutex lock_;
  std::condition_variable wake_;  // the writer's thread: a document is pending, or the end
  std::condition_variable done_;  // the waiters: a save ended
  Ticket submitted_ = 0;
  std::optional<Document> pending_;
  Ticket pending_ticket_ = 0;
  Ticket finished_ = 0;  // the newest ticket whose save has ended
  Status last_result_;
  bool writing_ = false;
  bool stopping_ = false;
  std::thread thread_;  // not running only when it could not be started: waiters then write
};

}  // namespace quillmere
