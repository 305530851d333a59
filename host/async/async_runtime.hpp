#pragma once
// The runtime the program owns for work off the UI thread: task commands on the task pool,
// transfers on the network engine. Destroying it shuts both down (network first).
#include "host/async/task_pool.hpp"
#include "host/http/http_engine.hpp"

namespace quillmere {

struct AsyncRuntime {
  TaskPool tasks;
  HttpEngine network;
};

}  // namespace quillmere
