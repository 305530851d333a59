#pragma once
// Delivers "downloads:changed" payloads on a thread of its own, in the order they were taken, so
// neither the network thread nor a command waits while a long list is joined and handed to the
// sink. Payloads are the records' JSON texts, shared with the cache that made them. The same
// thread runs the store's deferred work (a coalesced progress update, a history save).
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "downloads/record_json_cache.hpp"
#include "host/app_handle.hpp"

namespace quillmere {

class ListPublisher {
 public:
  using Records = RecordTexts;
  using Clock = std::chrono::steady_clock;

  // `deferred` runs on the publisher's thread once a time given to `schedule` has come.
  ListPublisher(EventSink sink, std::function<void()> deferred) : sink_(std::move(sink)), deferred_(std::move(deferred)) {}
  ~ListPublisher();
  ListPublisher(const ListPublisher&) = delete;
  ListPublisher& operator=(const ListPublisher&) = delete;

  // Queues the list behind every list queued before it.
  void publish(Records records);
  // Asks for the deferred work at `when` (the earliest of several requests counts).
  void schedule(Clock::time_point when);
  // Returns once every list queued so far has reached the sink.
  void wait_idle();

 private:
  void start_locked();
  void run();
  void deliver(const Records& records) const;

  const EventSink sink_;
  std::function<void()> deferred_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Records> outbox_;
  std::optional<Clock::time_point> deferred_at_;
  bool in_flight_ = false;
  bool stopping_ = false;
  bool started_ = false;
  bool synchronous_ = false;  // the thread could not be started: deliver on the caller's thread
  std::thread thread_;
};

}  // namespace quillmere
