#include "downloads/history_writer.hpp"

#include "downloads/download_history.hpp"

namespace quillmere {

HistoryWriter::Ticket HistoryWriter::submit(Document document) {
  std::lock_guard guard(lock_);
  pending_ = std::move(document);
  pending_ticket_ = ++submitted_;
  return pending_ticket_;
}

Status HistoryWriter::wait(Ticket ticket) {
  std::unique_lock guard(lock_);
  for (;;) {
    if (finished_ >= ticket) return last_result_;
    if (!writing_ && pending_) {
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
      continue;
    }
    done_.wait(guard);
  }
}

}  // namespace quillmere
