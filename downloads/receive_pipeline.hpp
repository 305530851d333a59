#pragma once
// The body of one fetch on its way to the partial file: the network thread only copies each
// chunk into a block; a thread of the pipeline's own writes the blocks, in order, and hashes
// what was written. Receiving overlaps writing and hashing, so the slower of the two sets the
// pace, not their sum.
//
// Threads: `has_room` and `push` on the network thread (the one producer); `finish` once, on
// any thread, after the last push; the worker runs the writer and `on_room`.
// Memory: blocks of `block_size`, never more than `capacity` bytes of them. When no block is
// free, `has_room` says no and the producer pauses its fetch; `on_room` is called once a block
// is free again.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/platform/sha256.hpp"
#include "host/result.hpp"

namespace quillmere {

class ReceivePipeline {
 public:
  // Writes one block at the file's current position; an error ends the writing.
  using BlockWriter = std::function<Status(std::string_view block)>;

  struct Ended {
    Sha256Digest digest;     // the digest given to `start`, fed every byte written since
    std::uint64_t bytes = 0;  // bytes written since `start`
  };

  static constexpr std::size_t kBlockSize = 1 << 20;
  // With the rest of the host, the process stays under 64 MiB.
  static constexpr std::size_t kCapacity = 32 << 20;

  // Starts the worker; fails only when no thread can be started. Chunks handed to `push` must
  // not be longer than `block_size`.
  static Result<std::unique_ptr<ReceivePipeline>> start(Sha256Digest digest, BlockWriter write,
                                                       std::function<void()> on_room,
                                                       std::size_t capacity = kCapacity,
                                                       std::size_t block_size = kBlockSize);
  ReceivePipeline(const ReceivePipeline&) = delete;
  ReceivePipeline& operator=(const ReceivePipeline&) = delete;
  // Ends as `finish` does when it was not called: every byte taken is still written.
  ~ReceivePipeline();

  // True when a chunk can be taken without going over the capacity; when false, `on_room` is
  // called as soon as it would be true.
  bool has_room();
  // Takes a copy of `chunk`. Refused with the writer's error once a write has failed.
  Status push(std::string_view chunk);
  // Hands over the last block and waits until every byte taken is written and hashed. The
  // digest then covers exactly the bytes written; the answer is the writer's error if one failed.
  Result<Ended> finish();

 private:
  ReceivePipeline(Sha256Digest digest, BlockWriter write, std::function<void()> on_room, std::size_t capacity,
                  std::size_t block_size);
  void work();
  std::string take_block();     // network thread; the lock is taken inside
  void hand_over(std::string block);
  void stop_worker();

  const std::size_t block_size_;
  const std::size_t max_blocks_;
  BlockWriter write_;
  std::function<void()> on_room_;

  std::optional<std::string> current_;  // network thread only: the block being filled

  std::mutex lock_;  // guards everything below up to the worker's own state; held alone
  std::condition_variable filled_;
  std::deque<std::string> full_;
  std::vector<std::string> spare_;  // written blocks, kept for reuse
  std::size_t allocated_ = 0;       // blocks in existence: full, spare, being written or filled
  bool producer_waiting_ = false;
  bool ending_ = false;
  std::optional<std::string> failure_;

  // The worker's own until it is joined.
  Sha256Digest digest_;
  std::uint64_t bytes_ = 0;
  std::thread worker_;
};

}  // namespace quillmere
