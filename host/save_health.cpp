#include "host/save_health.hpp"

#include <mutex>

namespace quillmere {

namespace {
// One process, one data folder: the state is the process's. Its lock is held alone, for a copy.
struct SaveHealth {
  std::mutex lock;
  std::optional<std::string> failure;
};

SaveHealth& save_health() {
  static SaveHealth health;
  return health;
}
}  // namespace

void note_save(const Status& outcome) {
  auto& health = save_health();
  std::lock_guard guard(health.lock);
  if (outcome) health.failure.reset();
  else health.failure = outcome.error();
}

OrderedJson save_health_to_json() {
  auto& health = save_health();
  std::optional<std::string> failure;
  {
    std::lock_guard guard(health.lock);
    failure = health.failure;
  }
  OrderedJson answer = OrderedJson::object();
  answer["canSave"] = !failure;
  answer["reason"] = failure ? OrderedJson(*failure) : OrderedJson(nullptr);
  return answer;
}

}  // namespace quillmere
