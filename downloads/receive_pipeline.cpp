/*
 * Carries a download body from one producer thread to a worker thread through a bounded pool of
 * equal-sized blocks. `push` fills `current_` and moves each full block into `full_` with
 * `hand_over`; the worker writes it, hashes it once written, and returns it emptied to `spare_`
 * for `take_block` to reuse. `allocated_` lets `has_room` refuse once the pool is spent, and the
 * worker then calls `on_room`. `finish` or the destructor hands over the last partial block and
 * joins the worker.
 */
#include "downloads/receive_pipeline.hpp"

#include <algorithm>
#include <system_error>
#include <utility>

namespace quillmere {

ReceivePipeline::ReceivePipeline(Sha256Digest digest, BlockWriter write, std::function<void()> on_room,
                                 std::size_t capacity, std::size_t block_size)
    : block_size_(block_size),
      max_blocks_(std::max<std::size_t>(2, capacity / block_size)),
      write_(std::move(write)),
      on_room_(std::move(on_room)),
      digest_(std::move(digest)) {}

Result<std::unique_ptr<ReceivePipeline>> ReceivePipeline::start(Sha256Digest digest, BlockWriter write,
                                                                std::function<void()> on_room, std::size_t capacity,
                                                                std::size_t block_size) {
  std::unique_ptr<ReceivePipeline> pipeline(
      new ReceivePipeline(std::move(digest), std::move(write), std::move(on_room), capacity, block_size));
  try {
    // The worker holds a raw pointer; `finish` or the destructor joins it before the pipeline is
    // freed.
    pipeline->worker_ = std::thread([raw = pipeline.get()] { raw->work(); });
  } catch (const std::system_error& error) {
    // On failure the unique_ptr frees the pipeline; its destructor finds no block to hand over and
    // no joinable worker.
    return fail(std::string("The download could not be started: ") + error.what());
  }
  return pipeline;
}

ReceivePipeline::~ReceivePipeline() {
  if (current_ && !current_->empty()) hand_over(std::move(*current_));
  stop_worker();
}

bool ReceivePipeline::has_room() {
  std::lock_guard guard(lock_);
  // A chunk no longer than a block fills the current block and at most one more.
  bool room = !spare_.empty() || allocated_ < max_blocks_;
  // Recorded so that the worker calls `on_room` once, after the next block it frees.
  if (!room) producer_waiting_ = true;
  return room;
}

Status ReceivePipeline::push(std::string_view chunk) {
  {
    std::lock_guard guard(lock_);
    if (failure_) return fail(*failure_);
  }
  while (!chunk.empty()) {
    if (!current_) current_ = take_block();
    // Takes only up to the block's end; the rest of the chunk goes on the next pass into a fresh
    // block.
    std::size_t taken = std::min(chunk.size(), block_size_ - current_->size());
    current_->append(chunk.data(), taken);
    chunk.remove_prefix(taken);
    if (current_->size() == block_size_) {
      hand_over(std::move(*current_));
      current_.reset();
    }
  }
  return {};
}

Result<ReceivePipeline::Ended> ReceivePipeline::finish() {
  if (current_ && !current_->empty()) hand_over(std::move(*current_));
  current_.reset();
  // After the join, `failure_`, the digest and the byte count are the caller's alone, so they are
  // read without the lock.
  stop_worker();
  if (failure_) return fail(*failure_);
  return Ended{std::move(digest_), bytes_};
}

std::string ReceivePipeline::take_block() {
  {
    std::lock_guard guard(lock_);
    if (!spare_.empty()) {
      std::string block = std::move(spare_.back());
      spare_.pop_back();
      return block;
    }
    ++allocated_;
  }
  std::string block;
  block.reserve(block_size_);
  return block;
}

void ReceivePipeline::hand_over(std::string block) {
  {
    std::lock_guard guard(lock_);
    full_.push_back(std::move(block));
  }
  filled_.notify_one();
}

void ReceivePipeline::stop_worker() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard guard(lock_);
    ending_ = true;
  }
  filled_.notify_one();
  worker_.join();
}

void ReceivePipeline::work() {
  bool failed = false;
  for (;;) {
    std::string block;
    {
      std::unique_lock guard(lock_);
      filled_.wait(guard, [this] { return !full_.empty() || ending_; });
      // Returns only once `full_` is empty, so after `ending_` every block already handed over is
      // still written before the join returns.
      if (full_.empty()) return;
      block = std::move(full_.front());
      full_.pop_front();
    }
    // Written first and hashed only once written: the digest never covers a byte the file lacks.
    if (!failed) {
      // After one failed write, later blocks are neither written nor hashed but still recycled, so
      // the producer keeps getting room until `push` sees `failure_`.
      if (auto written = write_(block); !written) {
        failed = true;
        std::lock_guard guard(lock_);
        failure_ = written.error();
      } else {
        digest_.update(block);
        bytes_ += block.size();
      }
    }
    block.clear();
    bool wake_producer;
    {
      std::lock_guard guard(lock_);
      spare_.push_back(std::move(block));
      wake_producer = std::exchange(producer_waiting_, false);
    }
    // Called with the lock released, so `on_room` may call `has_room` without blocking on it.
    if (wake_producer && on_room_) on_room_();
  }
}

}  // namespace quillmere
