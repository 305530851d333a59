#include "downloads/list_publisher.hpp"

#include <system_error>

namespace quillmere {

ListPublisher::~ListPublisher() {
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ListPublisher::start_locked() {
  if (started_ || synchronous_) return;
  try {
    thread_ = std::thread([this] { run(); });
    started_ = true;
  } catch (const std::system_error&) {
    synchronous_ = true;
  }
}

void ListPublisher::publish(Records records) {
  std::unique_lock guard(lock_);
  start_locked();
  if (synchronous_) {
    guard.unlock();
    deliver(records);
    return;
  }
  outbox_.push_back(std::move(records));
  wake_.notify_all();
}

void ListPublisher::schedule(Clock::time_point when) {
  std::unique_lock guard(lock_);
  start_locked();
  // Without a thread of its own (none could be started) deferred work is left undone: its
  // callers hold the list lock, and every state change is still published when it happens.
  if (synchronous_) return;
  if (!deferred_at_ || when < *deferred_at_) deferred_at_ = when;
  wake_.notify_all();
}

void ListPublisher::wait_idle() {
  std::unique_lock guard(lock_);
  idle_.wait(guard, [this] { return (outbox_.empty() && !in_flight_) || !started_; });
}

void ListPublisher::run() {
  std::unique_lock guard(lock_);
  for (;;) {
    if (!outbox_.empty()) {
      Records records = std::move(outbox_.front());
      outbox_.pop_front();
      in_flight_ = true;
      guard.unlock();
      deliver(records);
      guard.lock();
      in_flight_ = false;
      if (outbox_.empty()) idle_.notify_all();
      continue;
    }
    if (stopping_) return;
    if (deferred_at_ && Clock::now() >= *deferred_at_) {
      deferred_at_.reset();
      guard.unlock();
      deferred_();  // takes the list lock, which is never held while waiting for this one
      guard.lock();
      continue;
    }
    if (deferred_at_) wake_.wait_until(guard, *deferred_at_);
    else wake_.wait(guard);
  }
}

void ListPublisher::deliver(const Records& records) const {
  std::string payload = compact_document(records);
  try {
    sink_("downloads:changed", payload);
  } catch (...) {
    // A failure to emit is ignored.
  }
}

}  // namespace quillmere
