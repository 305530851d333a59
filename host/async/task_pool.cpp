/*
 * Runs queued tasks on worker threads started on demand; the queue, idle count and stop flag share
 * one mutex.
 */
#include "host/async/task_pool.hpp"

#include <new>
#include <system_error>

namespace quillmere {

Status TaskPool::spawn(std::function<void()> task) {
  std::lock_guard guard(lock_);
  if (stopping_) return fail("The program is closing.");
  // A worker starts when idle workers are no more than queued tasks: with one idle and one task
  // already waiting, a second starts. If it fails, the task is not queued.
  if (idle_ <= queue_.size()) {
    try {
      workers_.emplace_back([this] { work(); });
    } catch (const std::system_error& error) {
      return fail(std::string("The background task could not be started: ") + error.what());
    } catch (const std::bad_alloc&) {
      return fail("The background task could not be started: out of memory");
    }
  }
  queue_.push_back(std::move(task));
  wake_.notify_one();
  return {};
}

void TaskPool::work() {
  std::unique_lock guard(lock_);
  for (;;) {
    ++idle_;
    wake_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
    --idle_;
    if (queue_.empty()) return;  // stopping
    auto task = std::move(queue_.front());
    queue_.pop_front();
    guard.unlock();
    task();
    guard.lock();
  }
}

void TaskPool::shutdown() {
  std::vector<std::thread> workers;
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
    // Queued tasks are dropped, not run. Workers are joined outside the lock, so a running task
    // can still take it.
    queue_.clear();
    workers.swap(workers_);
  }
  wake_.notify_all();
  for (auto& worker : workers)
    if (worker.joinable()) worker.join();
}

}  // namespace quillmere
