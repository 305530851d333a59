#pragma once
// One run: one transfer of one record, from "queued" to its end. The downloads store makes it,
// holds it while the run is the record's current one and lets go of it when the run ends, so
// nothing that belongs to a run (its claim on a file, a stop request, its byte count) can
// outlive it. The transfer keeps a reference to read its stop flag and write its byte count
// without taking the list lock.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace quillmere {

class DownloadRun {
 public:
  DownloadRun(std::string id, std::uint64_t generation, std::string file_key)
      : id_(std::move(id)), generation_(generation), file_key_(std::move(file_key)) {}
  DownloadRun(const DownloadRun&) = delete;
  DownloadRun& operator=(const DownloadRun&) = delete;

  const std::string& id() const { return id_; }
  std::uint64_t generation() const { return generation_; }
  // The claimed file name, case-folded: no other run writes a file of that name meanwhile.
  const std::string& file_key() const { return file_key_; }

  // Any thread: the user asked this run to stop.
  void request_stop() { stop_.store(true); }
  // The stop check: true once per request, which it consumes.
  bool take_stop() { return stop_.exchange(false); }

  // The network thread: the server answered; the body starts at `bytes` of `total` (0: not
  // known). The store's fold turns the record to "downloading".
  void set_receiving(std::uint64_t bytes, std::uint64_t total) {
    total_.store(total, std::memory_order_relaxed);
    last_bytes_ = bytes;
    bytes_.store(bytes, std::memory_order_relaxed);
    moved_.store(true, std::memory_order_release);
    receiving_.store(true, std::memory_order_release);
  }
  // The store's fold: the answer's total (0: not known), once.
  std::optional<std::uint64_t> take_receiving() {
    if (!receiving_.exchange(false, std::memory_order_acq_rel)) return std::nullopt;
    return total_.load(std::memory_order_relaxed);
  }

  // The network thread: the partial file holds this many bytes now. One step of `save_step`
  // bytes or more since the last count asks for a save; many small steps do not.
  void set_bytes(std::uint64_t bytes, std::uint64_t save_step) {
    if (bytes > last_bytes_ && bytes - last_bytes_ >= save_step) jumped_.store(true, std::memory_order_relaxed);
    last_bytes_ = bytes;
    bytes_.store(bytes, std::memory_order_relaxed);
    moved_.store(true, std::memory_order_release);
  }
  // The store's fold: the newest count when it moved since the last fold.
  std::optional<std::uint64_t> take_bytes() {
    if (!moved_.exchange(false, std::memory_order_acq_rel)) return std::nullopt;
    return bytes_.load(std::memory_order_relaxed);
  }
  // The store's fold: whether a step since the last fold asked for a save.
  bool take_jump() { return jumped_.exchange(false, std::memory_order_relaxed); }

  // Set by the store once the run is no longer the record's current one (the record left the
  // list); the transfer then stops writing.
  void end() { ended_.store(true); }
  bool ended() const { return ended_.load(); }

 private:
  const std::string id_;
  const std::uint64_t generation_;
  const std::string file_key_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> bytes_{0};
  std::atomic<bool> moved_{false};
  std::atomic<bool> jumped_{false};
  std::uint64_t last_bytes_ = 0;  // the network thread's own
  std::atomic<std::uint64_t> total_{0};
  std::atomic<bool> receiving_{false};
  std::atomic<bool> ended_{false};
};

}  // namespace quillmere
