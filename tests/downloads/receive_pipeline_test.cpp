// The pipeline between the network thread and the partial file: bytes reach the writer in the
// order they were pushed and the digest covers exactly them, a slow writer holds the producer
// back at the capacity and calls it back when room returns, and a failed write ends the taking.
#include "downloads/receive_pipeline.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "tests/support/package_catalog.hpp"

namespace quillmere {
namespace {

constexpr std::size_t kBlock = 1024;

TEST(ReceivePipelineTest, WritesEveryByteInOrderAndHashesOnTopOfThePrimedDigest) {
  std::string body = testing::package_bytes(200 * 1024 + 17);
  for (std::string prefix : {std::string(), testing::package_bytes(5000, 7)}) {
    Sha256Digest primed;
    primed.update(prefix);
    std::string written;
    std::size_t writes = 0;
    auto pipeline = ReceivePipeline::start(
        std::move(primed),
        [&](std::string_view block) -> Status {
          written.append(block);
          ++writes;
          return {};
        },
        nullptr, 16 * kBlock, kBlock);
    ASSERT_TRUE(pipeline) << pipeline.error();
    // Chunks of every size up to a block, crossing block edges at every offset.
    std::string_view rest = body;
    for (std::size_t size = 1; !rest.empty(); size = size % kBlock + 97) {
      while (!(*pipeline)->has_room()) std::this_thread::yield();
      std::size_t taken = std::min(size, rest.size());
      ASSERT_TRUE((*pipeline)->push(rest.substr(0, taken)));
      rest.remove_prefix(taken);
    }
    auto ended = (*pipeline)->finish();
    ASSERT_TRUE(ended) << ended.error();
    EXPECT_TRUE(written == body);
    EXPECT_EQ(ended->bytes, body.size());
    EXPECT_EQ(writes, (body.size() + kBlock - 1) / kBlock);  // whole blocks, one short one last
    EXPECT_EQ(ended->digest.finish_hex(), testing::sha256_hex(prefix + body));
  }
}

TEST(ReceivePipelineTest, ASlowWriterHoldsTheProducerAtTheCapacityAndCallsItBack) {
  std::mutex gate_lock;
  std::condition_variable gate_opened;
  bool open = false;
  std::atomic<int> room_calls = 0;
  std::size_t written = 0;
  auto pipeline = ReceivePipeline::start(
      Sha256Digest(),
      [&](std::string_view block) -> Status {
        std::unique_lock guard(gate_lock);
        gate_opened.wait(guard, [&] { return open; });
        written += block.size();
        return {};
      },
      [&] { ++room_calls; }, 8 * kBlock, kBlock);
  ASSERT_TRUE(pipeline);

  std::string chunk(kBlock / 2 + 3, 'x');
  std::size_t taken = 0;
  while ((*pipeline)->has_room()) {
    ASSERT_TRUE((*pipeline)->push(chunk));
    taken += chunk.size();
    ASSERT_LE(taken, 8 * kBlock) << "the pipeline took more than its capacity";
  }
  EXPECT_GE(taken, 6 * kBlock);  // it did fill up before saying no
  EXPECT_EQ(room_calls, 0);

  {
    std::lock_guard guard(gate_lock);
    open = true;
  }
  gate_opened.notify_all();
  for (int i = 0; i < 500 && room_calls == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_GE(room_calls, 1);
  EXPECT_TRUE((*pipeline)->has_room());
  auto ended = (*pipeline)->finish();
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->bytes, taken);
  EXPECT_EQ(written, taken);
}

TEST(ReceivePipelineTest, AFailedWriteRefusesFurtherChunksAndEndsWithItsText) {
  std::size_t writes = 0;
  auto pipeline = ReceivePipeline::start(
      Sha256Digest(),
      [&](std::string_view) -> Status {
        if (++writes == 2) return fail("No space left on device");
        return {};
      },
      nullptr, 64 * kBlock, kBlock);
  ASSERT_TRUE(pipeline);
  std::string block(kBlock, 'y');
  Status refused;
  for (int i = 0; i < 1000 && refused; ++i) {
    refused = (*pipeline)->push(block);
    std::this_thread::yield();
  }
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "No space left on device");
  auto ended = (*pipeline)->finish();
  ASSERT_FALSE(ended);
  EXPECT_EQ(ended.error(), "No space left on device");
  EXPECT_EQ(writes, 2u);  // nothing is written after the failure
}

TEST(ReceivePipelineTest, EndingWithoutFinishStillWritesEveryByteTaken) {
  std::string written;
  {
    auto pipeline = ReceivePipeline::start(
        Sha256Digest(),
        [&](std::string_view block) -> Status {
          written.append(block);
          return {};
        },
        nullptr, 64 * kBlock, kBlock);
    ASSERT_TRUE(pipeline);
    ASSERT_TRUE((*pipeline)->push(std::string(kBlock * 3 + 5, 'z')));
  }
  EXPECT_EQ(written, std::string(kBlock * 3 + 5, 'z'));
}

}  // namespace
}  // namespace quillmere
