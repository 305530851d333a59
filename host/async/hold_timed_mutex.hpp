#pragma once
// A mutex that remembers the longest time it was held, so a benchmark can tell how long the
// threads waiting for it could have been kept waiting. Two clock reads per lock.
#include <atomic>
#include <chrono>
#include <mutex>

namespace quillmere {

class HoldTimedMutex {
 public:
  using Clock = std::chrono::steady_clock;

  void lock() {
    mutex_.lock();
    since_ = Clock::now();
  }
  bool try_lock() {
    if (!mutex_.try_lock()) return false;
    since_ = Clock::now();
    return true;
  }
  void unlock() {
    auto held = (Clock::now() - since_).count();
    auto longest = longest_.load(std::memory_order_relaxed);
    while (held > longest && !longest_.compare_exchange_weak(longest, held, std::memory_order_relaxed)) {
    }
    mutex_.unlock();
  }

  // The longest hold since the last call, which starts the count again.
  Clock::duration take_longest_hold() { return Clock::duration(longest_.exchange(0)); }

 private:
  std::mutex mutex_;
  Clock::time_point since_{};  // written and read only by the holder
  std::atomic<Clock::rep> longest_{0};
};

}  // namespace quillmere
