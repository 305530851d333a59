#pragma once
#include <functional>

namespace quillmere {

// Runs `task` on its own detached thread, off the thread that serves inline commands. Tasks
// are never joined: when the process ends they are abandoned, as running transfers are.
void spawn_task(std::function<void()> task);

}  // namespace quillmere
