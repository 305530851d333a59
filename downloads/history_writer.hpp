#pragma once
// The one writer of the download history for the downloads store. Under the list lock the store
// only hands over the newest text and gets its number; the file is written outside the list
// lock by whoever then waits for that number, and a save that is overtaken by a newer one is
// never written: the newest text always wins.
//
// Locks: the writer's own lock is taken after the list lock (by `submit`) or alone (by `wait`),
// and never held while writing. `wait` must not be called with the list lock held.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "downloads/download_history.hpp"
#include "host/result.hpp"

namespace quillmere {

class HistoryWriter {
 public:
  using Ticket = std::uint64_t;
  // Makes the document's bytes; called by the writer outside every lock but its own file's.
  using Document = std::function<std::string()>;

  explicit HistoryWriter(HistoryFile file) : file_(std::move(file)) {}

  // The newest history document; its number. Cheap: nothing is made or written here.
  Ticket submit(Document document);
  Ticket submit(std::string text) {
    return submit([text = std::move(text)] { return text; });
  }
  // Returns once a document at least as new as `ticket` was saved, with that save's result.
  // When nobody is writing, the caller writes the newest document itself.
  Status wait(Ticket ticket);

 private:
  const HistoryFile file_;
  std::mutex lock_;
  std::condition_variable done_;
  Ticket submitted_ = 0;
  std::optional<Document> pending_;
  Ticket pending_ticket_ = 0;
  Ticket finished_ = 0;  // the newest ticket whose save has ended
  Status last_result_;
  bool writing_ = false;
};

}  // namespace quillmere
