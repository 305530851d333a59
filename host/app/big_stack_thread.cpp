/*
 * Runs a job on a new thread with a chosen stack size and waits for it.
 */
#include "host/app/big_stack_thread.hpp"

#include <pthread.h>

namespace quillmere {

bool run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_t thread;
  const bool created =
      pthread_attr_setstacksize(&attributes, stack_bytes) == 0 &&
      pthread_create(&thread, &attributes, [](void* job) -> void* {
        (*static_cast<const std::function<void()>*>(job))();
        return nullptr;
      }, const_cast<std::function<void()>*>(&work)) == 0;
  pthread_attr_destroy(&attributes);
  return created && pthread_join(thread, nullptr) == 0;
}

}  // namespace quillmere
