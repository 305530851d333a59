/*
 * Starts each task on a fresh detached thread.
 */
#include "host/async/task_runner.hpp"

#include <thread>

namespace quillmere {

void spawn_task(std::function<void()> task) { std::thread(std::move(task)).detach(); }

}  // namespace quillmere
