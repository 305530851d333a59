/*
 * Implements the transfer's host over the running program. Record changes go to the downloads
 * store in state_, file work goes to its task pool and fetches go to its network engine. The
 * folder, limits and network status come from app_. Each method forwards a single call, and the
 * instance holds only references, which make_transfer_host wraps in an owning pointer.
 */
#include "downloads/transfer_host.hpp"

#include "host/app_state.hpp"
#include "host/folders.hpp"
#include "host/http/request_route.hpp"

namespace quillmere {

namespace {

class AppTransferHost final : public TransferHost {
 public:
  AppTransferHost(const AppHandle& app, AppState& state) : app_(app), state_(state) {}

  std::optional<std::string> file_name(const TransferHandle& run) override { return state_.downloads.file_name(run); }
  bool begin_receiving(const TransferHandle& run, std::uint64_t bytes, std::optional<std::uint64_t> total) override {
    return state_.downloads.begin_receiving(run, bytes, total);
  }
  bool report_progress(const TransferHandle& run, std::uint64_t bytes) override {
    return state_.downloads.report_progress(run, bytes);
  }
  bool begin_waiting(const TransferHandle& run, const RetryWait& wait) override {
    return state_.downloads.begin_waiting(run, wait);
  }
  bool begin_verifying(const TransferHandle& run) override { return state_.downloads.begin_verifying(run); }
  void finish_ready(const TransferHandle& run, std::uint64_t size, const std::string& file_path,
                    std::optional<VerifiedFile> verified) override {
    state_.downloads.finish_ready(run, size, file_path, std::move(verified));
  }
  void finish_canceled(const TransferHandle& run, const std::string& text) override {
    state_.downloads.finish_canceled(run, text);
  }
  void finish_failed(const TransferHandle& run, const std::string& text) override {
    state_.downloads.finish_failed(run, text);
  }
  // This call is static, so the stop request is looked up by the handle alone and not through
  // state_.
  bool take_stop_request(const TransferHandle& run) override { return DownloadStore::take_stop_request(run); }

  // The task is moved into the pool, and the returned status tells the transfer whether the pool
  // took it.
  Status spawn(std::function<void()> task) override { return state_.runtime.tasks.spawn(std::move(task)); }
  Status start_fetch(FetchJob job) override {
    // The system's answer for the address is asked here, on the task pool, so the request the
    // network thread makes finds it cached (a PAC script may take a while on its first run).
    (void)request_route(app_.http, job.url);
    return state_.runtime.network.start(app_.http, std::move(job));
  }
  // The name is qualified because an unqualified call here would find this member rather than the
  // folder function that takes app_.
  Result<std::filesystem::path> downloads_folder() override { return quillmere::downloads_folder(app_); }
  const NetworkLimits& network_limits() override { return app_.http.limits; }
  bool network_available() override { return app_.http.network_available(); }

 private:
  // These are references, not copies, so the program's handle and state must outlive every
  // transfer this host serves.
  const AppHandle& app_;
  AppState& state_;
};

}  // namespace

std::unique_ptr<TransferHost> make_transfer_host(const AppHandle& app, AppState& state) {
  return std::make_unique<AppTransferHost>(app, state);
}

}  // namespace quillmere
