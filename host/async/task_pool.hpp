#pragma once
// The threads that run task commands off the UI thread. A task goes to an idle worker, or to a
// new one when none is idle; a worker that cannot be started is the caller's error, never an
// exception. Shutdown stops taking tasks, lets the running ones end and joins every worker.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "host/result.hpp"

namespace quillmere {

class TaskPool {
 public:
  TaskPool() = default;
  ~TaskPool() { shutdown(); }
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  Status spawn(std::function<void()> task);
  void shutdown();

 private:
  void work();

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> workers_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace quillmere
