// The start-up thread's stack: work needing more stack than a default thread has (1 MiB on
// Windows, 8 MiB on Linux) runs on the thread made with a larger one.
#include <gtest/gtest.h>

#include <cstring>

#include "host/app/big_stack_thread.hpp"

namespace quillmere {
namespace {

// Touches `bytes` of stack in frames of 64 KiB, so no single frame skips a guard page. Each
// frame hands its array down, which keeps the compiler from turning the recursion into a loop.
[[gnu::noinline]] size_t use_stack(size_t bytes, [[maybe_unused]] volatile unsigned char* caller) {
  volatile unsigned char frame[64 * 1024];
  std::memset(const_cast<unsigned char*>(frame), 1, sizeof frame);
  size_t deeper = bytes > sizeof frame ? use_stack(bytes - sizeof frame, frame) : 0;
  return deeper + frame[bytes % sizeof frame];
}

TEST(BigStackThreadTest, WorkUsingMostOfAnEightMebibyteStackRuns) {
  size_t used = 0;
  ASSERT_TRUE(run_on_thread_with_stack(8 * 1024 * 1024, [&] { used = use_stack(6 * 1024 * 1024, nullptr); }));
  EXPECT_EQ(used, 96u);  // one per 64 KiB frame
}

}  // namespace
}  // namespace quillmere
