// The task pool: a task never waits behind a busy one, and shutdown lets running tasks end.
#include "host/async/task_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace quillmere {
namespace {

TEST(TaskPool, ATaskNeverWaitsBehindABusyOneAndShutdownLetsRunningTasksEnd) {
  TaskPool pool;
  std::promise<void> second_ran;
  std::atomic<bool> first_ended = false;
  // The first task waits for the second: with one worker for both, neither would end.
  auto second = second_ran.get_future().share();
  ASSERT_TRUE(pool.spawn([&, second] {
    second.wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    first_ended = true;
  }));
  ASSERT_TRUE(pool.spawn([&] { second_ran.set_value(); }));
  ASSERT_EQ(second.wait_for(std::chrono::seconds(10)), std::future_status::ready);

  pool.shutdown();
  EXPECT_TRUE(first_ended) << "shutdown returned before a running task ended";
  auto refused = pool.spawn([] {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "The program is closing.");
}

}  // namespace
}  // namespace quillmere
