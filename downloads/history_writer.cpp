/*
 * Numbers each handed-over document and keeps only the newest unwritten one; a worker thread takes
 * it, saves it with the lock released and records that ticket's result for waiters. A waiter
 * returns once any ticket at or past its own has finished, so if tickets 3 and 4 arrive before a
 * write, only 4 is written and `wait(3)` answers 4's result. Without a thread, waiters write.
 */
#include "downloads/history_writer.hpp"

#include <system_error>

#include "downloads/download_history.hpp"

namespace quillmere {

HistoryWriter::HistoryWriter(HistoryFile file) : file_(std::move(file)) {
  try {
    thread_ = std::thread([this] { work(); });
  } catch (const std::system_error&) {
    // Without a thread of its own the history is still saved, by whoever waits for it.
  }
}

HistoryWriter::~HistoryWriter() {
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

HistoryWriter::Ticket HistoryWriter::submit(Document document) {
  Ticket ticket;
  {
    std::lock_guard guard(lock_);
    // Replaces any unwritten document, which is then never written.
    pending_ = std::move(document);
    ticket = pending_ticket_ = ++submitted_;
  }
  wake_.notify_one();
  return ticket;
}

void HistoryWriter::write_pending(std::unique_lock<std::mutex>& guard) {
  Document document = std::move(*pending_);
  pending_.reset();
  Ticket writing = pending_ticket_;
  writing_ = true;
  guard.unlock();
  Status result = file_.save(document());
  guard.lock();
  writing_ = false;
  finished_ = writing;
  last_result_ = std::move(result);
  done_.notify_all();
}

void HistoryWriter::work() {
  std::unique_lock guard(lock_);
  for (;;) {
    // Pending is checked before stopping, so the destructor still writes the last document.
    wake_.wait(guard, [this] { return pending_ || stopping_; });
    if (pending_) {
      write_pending(guard);
      continue;
    }
    return;  // stopping, with nothing left to write
  }
}

Status HistoryWriter::wait(Ticket ticket) {
  std::unique_lock guard(lock_);
  for (;;) {
    if (finished_ >= ticket) return last_result_;
    // `!writing_` keeps a second waiter from writing while another write is under way.
    if (!thread_.joinable() && !writing_ && pending_) {
      write_pending(guard);
      continue;
    }
    done_.wait(guard);
  }
}

}  // namespace quillmere
