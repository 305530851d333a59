#pragma once
// What a transfer needs from the rest of the program, and nothing more: its own record's
// changes through the store's handle-checked operations, the task pool for file work, the
// network engine for its fetch, and the downloads folder. Made where a transfer starts.
//
// Threads: every operation may be called from the network thread or a task; none blocks on
// the network.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "downloads/download_store.hpp"
#include "host/http/http_engine.hpp"
#include "host/result.hpp"

namespace quillmere {

struct AppHandle;
struct AppState;

class TransferHost {
 public:
  virtual ~TransferHost() = default;

  // The record, as DownloadStore's operations of the same names: each answers false (or
  // nothing) and changes nothing once the run is over.
  virtual std::optional<std::string> file_name(const TransferHandle& run) = 0;
  virtual bool begin_receiving(const TransferHandle& run, std::uint64_t bytes, std::optional<std::uint64_t> total) = 0;
  virtual bool report_progress(const TransferHandle& run, std::uint64_t bytes) = 0;
  virtual bool begin_waiting(const TransferHandle& run, const RetryWait& wait) = 0;
  virtual bool begin_verifying(const TransferHandle& run) = 0;
  virtual void finish_ready(const TransferHandle& run, std::uint64_t size, const std::string& file_path,
                            std::optional<VerifiedFile> verified) = 0;
  virtual void finish_canceled(const TransferHandle& run, const std::string& text) = 0;
  virtual void finish_failed(const TransferHandle& run, const std::string& text) = 0;
  virtual bool take_stop_request(const TransferHandle& run) = 0;

  // Runs file work off the network thread.
  virtual Status spawn(std::function<void()> task) = 0;
  // Hands the fetch to the network engine with the program's client settings. A task's call
  // only: it first asks the system for the address's proxy, which may run a PAC script.
  virtual Status start_fetch(FetchJob job) = 0;
  virtual Result<std::filesystem::path> downloads_folder() = 0;
  // The stall limit, connection deadline and retries every fetch keeps to.
  virtual const NetworkLimits& network_limits() = 0;
  // Whether the machine has any network now.
  virtual bool network_available() = 0;
};

// The host over the program's downloads store, task pool and network engine; both arguments
// outlive every transfer.
std::unique_ptr<TransferHost> make_transfer_host(const AppHandle& app, AppState& state);

}  // namespace quillmere
