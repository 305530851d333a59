#include "downloads/transfer.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>

#include "downloads/download_commands.hpp"
#include "downloads/download_history.hpp"
#include "downloads/partial_file.hpp"
#include "downloads/sha256_digest.hpp"
#include "host/folders.hpp"
#include "host/http/http_engine.hpp"
#include "host/http/reason_phrase.hpp"
#include "host/platform/replace_file.hpp"
#include "downloads/package_selection.hpp"

namespace quillmere {
namespace fs = std::filesystem;

namespace {

using std::chrono::milliseconds;

constexpr auto kDeadline = std::chrono::seconds(900);
constexpr auto kWaitingCheck = milliseconds(100);
constexpr auto kReceivingCheck = milliseconds(150);
constexpr int kMaxAddresses = 8;
constexpr long kReceiveBuffer = 512 * 1024;
constexpr const char* kDisappeared = "Download record disappeared.";

Status redirect_policy(const std::vector<std::string>& allowed, const Url& target, int addresses_requested) {
  if (addresses_requested >= kMaxAddresses) return fail("too many redirects");
  if (target.scheme() != "https" || target.port_or_default() != 443 || !trusted_redirect_host(target, allowed))
    return fail("redirect destination is not trusted");
  return {};
}

bool is_visible_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Everything one transfer owns while it runs on the network thread.
class Transfer {
 public:
  Transfer(const AppHandle& app, AppState& state, TransferOrder order)
      : app_(app), state_(state), order_(std::move(order)) {}

  // Steps up to sending the request; the rest runs on the network thread.
  Status start(const std::shared_ptr<Transfer>& self);

 private:
  Tick tick(SteadyTime now, bool woken);
  Status on_head(const ResponseHead& head);
  Status on_body(std::string_view chunk);
  void on_done(const FetchOutcome& outcome);
  void finish_body();
  void cancel_waiting();
  void cancel_receiving();
  void fail_transfer(const std::string& text);
  bool stop_requested() { return state_.downloads.take_stop_request(order_.id); }

  const AppHandle& app_;
  AppState& state_;
  TransferOrder order_;
  fs::path final_path_;
  fs::path partial_path_;
  std::uint64_t resume_offset_ = 0;
  bool receiving_ = false;
  SteadyTime next_check_{};
  DownloadRecord copy_;
  std::optional<PartialFile> file_;
  Sha256Digest digest_;
};

Status Transfer::start(const std::shared_ptr<Transfer>& self) {
  std::optional<std::string> filename;
  {
    auto locked = state_.downloads.lock();
    if (const DownloadRecord* record = locked.find(order_.id)) filename = record->filename;
  }
  if (!filename) {
    fail_transfer(kDisappeared);
    return {};
  }
  auto folder = downloads_folder(app_);
  if (!folder) {
    fail_transfer(folder.error());
    return {};
  }
  final_path_ = *folder / *filename;
  if (!is_inside_folder(final_path_, *folder)) {  // a name from a history edited by hand
    fail_transfer("Invalid package path.");
    return {};
  }
  partial_path_ = partial_path_for(final_path_);
  std::error_code error;
  auto length = fs::file_size(partial_path_, error);
  resume_offset_ = error ? 0 : length;

  FetchJob job;
  job.url = order_.url;
  job.settings.deadline = kDeadline;
  job.settings.receive_buffer = kReceiveBuffer;
  if (resume_offset_ > 0) job.settings.headers.push_back("Range: bytes=" + std::to_string(resume_offset_) + "-");
  job.follow = [allowed = order_.allowed_hosts](const Url& target, int addresses) {
    return redirect_policy(allowed, target, addresses);
  };
  job.on_tick = [self](SteadyTime now, bool woken) { return self->tick(now, woken); };
  job.on_head = [self](const ResponseHead& head) { return self->on_head(head); };
  job.on_body = [self](std::string_view chunk) { return self->on_body(chunk); };
  job.on_done = [self](const FetchOutcome& outcome) { self->on_done(outcome); };
  next_check_ = std::chrono::steady_clock::now() + kWaitingCheck;
  if (auto started = state_.runtime.network.start(app_.http, std::move(job)); !started) {
    fail_transfer(started.error());
    return started;
  }
  return {};
}

// Stop checks every 100 ms while waiting for the response and every 150 ms once the body
// flows, whether or not data arrives; at once when woken by a stop command.
Tick Transfer::tick(SteadyTime now, bool woken) {
  if (woken || now >= next_check_) {
    if (stop_requested()) return {true, now};
    next_check_ = now + (receiving_ ? kReceivingCheck : kWaitingCheck);
  }
  SteadyTime next = next_check_;
  if (auto flush = state_.downloads.flush_progress(app_)) next = std::min(next, *flush);
  return {false, next};
}

Status Transfer::on_head(const ResponseHead& head) {
  if (head.status < 200 || head.status > 299) {
    std::string phrase = canonical_reason_phrase(head.status);
    return fail("Package server returned HTTP " + std::to_string(head.status) + " " +
                (phrase.empty() ? "<unknown status code>" : phrase) + ".");
  }
  bool resuming = resume_offset_ > 0 && head.status == 206;
  if (resuming) {
    std::string expected = "bytes " + std::to_string(resume_offset_) + "-";
    if (!head.content_range || !is_visible_ascii(*head.content_range) || !head.content_range->starts_with(expected))
      return fail("Package server returned an invalid resume range.");
  }
  std::uint64_t written = resuming ? resume_offset_ : 0;
  std::optional<std::uint64_t> total;
  std::uint64_t sum = 0;
  if (head.content_length) {
    sum = *head.content_length > std::numeric_limits<std::uint64_t>::max() - written
              ? std::numeric_limits<std::uint64_t>::max()
              : *head.content_length + written;
  }
  if (sum != 0) total = sum;
  else if (order_.expected_size != 0) total = order_.expected_size;

  {
    auto locked = state_.downloads.lock();
    DownloadRecord* record = locked.find(order_.id);
    if (!record) return fail(kDisappeared);
    record->state = "downloading";
    record->error.reset();
    record->bytes = written;
    record->total_bytes = total;
    copy_ = *record;
    // The stored record already holds the new state, so an update would look like progress
    // and could be coalesced away; the move to "downloading" is published at once instead.
    locked.publish(app_);
  }

  auto file = PartialFile::open(partial_path_, resuming);
  if (!file) return fail(file.error());
  file_ = std::move(*file);
  if (resuming)
    if (auto fed = feed_file_to_digest(partial_path_, digest_); !fed) return fed;
  receiving_ = true;
  next_check_ = std::chrono::steady_clock::now() + kReceivingCheck;
  return {};
}

Status Transfer::on_body(std::string_view chunk) {
  if (!file_) return fail("Package server sent a body without a response.");
  if (auto written = file_->write(chunk); !written) return written;
  digest_.update(chunk);
  copy_.bytes += chunk.size();
  state_.downloads.update_download(app_, copy_);
  return {};
}

void Transfer::on_done(const FetchOutcome& outcome) {
  switch (outcome.end) {
    case FetchEnd::Abandoned: return;
    case FetchEnd::Stopped: return receiving_ ? cancel_receiving() : cancel_waiting();
    case FetchEnd::Failed: return fail_transfer(outcome.error);
    case FetchEnd::Completed: return finish_body();
  }
}

void Transfer::finish_body() {
  if (!file_) return fail_transfer("Package server sent no response.");
  auto closed = file_->close();
  file_.reset();
  if (!closed) return fail_transfer(closed.error());
  if (stop_requested()) return cancel_receiving();
  copy_.state = "verifying";
  state_.downloads.update_download(app_, copy_);
  if (stop_requested()) return cancel_receiving();

  if (!same_digest(digest_.finish_hex(), order_.sha256)) {
    std::error_code ignored;
    fs::remove(partial_path_, ignored);
    return fail_transfer("SHA-256 verification failed; the partial file was discarded.");
  }
  if (stop_requested()) return cancel_receiving();

  if (auto renamed = platform::replace_by_rename(partial_path_, final_path_); !renamed)
    return fail_transfer("Cannot finalize download " + partial_path_.string() + " -> " + final_path_.string() + ": " +
                         renamed.error());
  std::error_code error;
  auto size = fs::file_size(final_path_, error);
  if (error) return fail_transfer(error.message());
  copy_.state = "ready";
  copy_.bytes = size;
  copy_.total_bytes = size;
  copy_.error.reset();
  copy_.file_path = final_path_.string();
  state_.downloads.update_download(app_, copy_);
}

// A stop seen before the server answered: the stored record is canceled as it stands.
void Transfer::cancel_waiting() {
  auto locked = state_.downloads.lock();
  DownloadRecord* record = locked.find(order_.id);
  if (!record) return;
  record->state = "canceled";
  record->error = kCanceledByUser;
  (void)locked.save(app_);
  locked.publish(app_);
}

void Transfer::cancel_receiving() {
  file_.reset();
  copy_.state = "canceled";
  copy_.error = kCanceledByUser;
  state_.downloads.update_download(app_, copy_);
}

void Transfer::fail_transfer(const std::string& text) {
  file_.reset();
  auto locked = state_.downloads.lock();
  if (DownloadRecord* record = locked.find(order_.id); record && record->state != "canceled") {
    record->state = "failed";
    record->error = text;
  }
  (void)locked.save(app_);
  locked.publish(app_);
}

}  // namespace

bool trusted_redirect_host(const Url& url, const std::vector<std::string>& allowed_hosts) {
  if (!url.host_record()) return false;
  if (host_is_allowed(url, allowed_hosts)) return true;
  if (std::find(allowed_hosts.begin(), allowed_hosts.end(), kCodeHostingHost) == allowed_hosts.end()) return false;
  std::string host = url.hostname();
  return std::any_of(std::begin(kReleaseAssetHosts), std::end(kReleaseAssetHosts),
                     [&](const char* asset_host) { return host == asset_host; });
}

Status start_transfer(const AppHandle& app, AppState& state, TransferOrder order) {
  auto transfer = std::make_shared<Transfer>(app, state, std::move(order));
  return transfer->start(transfer);
}

}  // namespace quillmere
