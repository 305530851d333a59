#include "downloads/transfer.hpp"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <system_error>

#include "downloads/download_commands.hpp"
#include "downloads/download_history.hpp"
#include "downloads/partial_file.hpp"
#include "downloads/transfer_limit.hpp"
#include "downloads/transfer_host.hpp"
#include "host/platform/sha256.hpp"
#include "host/folders.hpp"
#include "host/http/http_engine.hpp"
#include "host/http/reason_phrase.hpp"
#include "host/http/retry_policy.hpp"
#include "host/platform/durable_file.hpp"
#include "host/platform/instance_lock.hpp"
#include "host/platform/replace_file.hpp"
#include "host/platform/utf8_path.hpp"
#include "downloads/package_selection.hpp"

namespace quillmere {
namespace fs = std::filesystem;

namespace {

using std::chrono::milliseconds;

constexpr auto kWaitingCheck = milliseconds(100);
constexpr auto kReceivingCheck = milliseconds(150);
constexpr auto kFolderCheck = milliseconds(1000);
constexpr int kMaxAddresses = 8;
constexpr long kReceiveBuffer = 512 * 1024;
constexpr const char* kDisappeared = kRecordDisappeared;

Status redirect_policy(const std::vector<std::string>& allowed, const Url& target, int addresses_requested) {
  if (addresses_requested >= kMaxAddresses) return fail("too many redirects");
  if (target.scheme() != "https" || target.port_or_default() != 443 || !trusted_redirect_host(target, allowed))
    return fail("redirect destination is not trusted");
  return {};
}

bool is_visible_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Everything one transfer owns while it runs. It changes its record only through its handle.
class Transfer {
 public:
  Transfer(std::unique_ptr<TransferHost> host, TransferOrder order)
      : host_(std::move(host)), order_(std::move(order)), run_(order_.run),
        limit_(order_.expected_size, [this]() -> Result<std::uint64_t> {
          if (!file_) return fail(kDisappeared);
          return file_->free_space();
        }) {}

  // Steps up to sending the request; a partial file is first read into the digest on the task
  // pool, so a large resume never holds up the network thread.
  Status start(const std::shared_ptr<Transfer>& self);

 private:
  void prepare(const std::shared_ptr<Transfer>& self);
  bool finish_from_final_file();
  void prime_partial(const std::shared_ptr<Transfer>& self);
  Status fetch(const std::shared_ptr<Transfer>& self, SteadyTime not_before = {}, bool when_online = false);
  bool retry_later(const std::shared_ptr<Transfer>& self, const FetchOutcome& outcome);
  void use_complete_partial(const std::shared_ptr<Transfer>& self);
  void restart_from_zero(const std::shared_ptr<Transfer>& self);
  Tick tick(const std::shared_ptr<Transfer>& self, SteadyTime now, bool woken);
  void check_folder_soon(const std::shared_ptr<Transfer>& self, SteadyTime now);
  Status on_head(const ResponseHead& head);
  Status on_body(std::string_view chunk);
  Status breach(LimitBreach breach);
  void on_done(const std::shared_ptr<Transfer>& self, const FetchOutcome& outcome);
  void finish_fetch(const std::shared_ptr<Transfer>& self, const FetchOutcome& outcome);
  void finish_body();
  void verify_and_finalize(std::string digest);
  void cancel();
  void fail_transfer(const std::string& text);
  bool stop_requested() { return host_->take_stop_request(run_); }
  void discard_partial();
  std::optional<VerifiedFile> verified_file(const PartialFile& file) const;

  std::unique_ptr<TransferHost> host_;
  TransferOrder order_;
  TransferHandle run_;
  TransferLimit limit_;
  bool overrun_ = false;  // the partial file holds more than the package can have
  fs::path final_path_;
  fs::path partial_path_;
  std::optional<platform::OwnedFolder> folder_;
  std::uint64_t resume_offset_ = 0;
  std::uint64_t written_ = 0;  // bytes of the partial file the digest has seen
  bool receiving_ = false;
  bool unsatisfiable_ = false;  // the server answered 416 to the Range request
  bool restarted_ = false;      // a complete but wrong partial file was discarded once already
  bool made_partial_ = false;   // this run created the partial file
  int retries_ = 0;             // tries made again after a transient failure
  bool busy_server_ = false;    // the last answer was a transient status such as 503
  std::optional<std::chrono::milliseconds> retry_after_;  // and it said when to come back
  SteadyTime next_check_{};
  // The data folder holding the downloads was moved or replaced: the run ends, and nothing more
  // goes to a folder that may now be another instance's.
  std::atomic<bool> folder_moved_{false};
  std::atomic<bool> folder_check_running_{false};
  SteadyTime next_folder_check_{};
  std::optional<PartialFile> file_;
  Sha256Digest digest_;
};

Status Transfer::start(const std::shared_ptr<Transfer>& self) {
  auto filename = host_->file_name(run_);
  if (!filename) {
    fail_transfer(kDisappeared);
    return {};
  }
  auto folder = host_->downloads_folder();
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
  // Opening and reading files never happens on the network thread.
  if (auto spawned = host_->spawn([self] { self->prepare(self); }); !spawned) {
    fail_transfer(spawned.error());
    return spawned;
  }
  return {};
}

// On the task pool: the partial file of an earlier run is taken up; without one, a package
// already in place is checked before anything is fetched; else a new partial file is made.
void Transfer::prepare(const std::shared_ptr<Transfer>& self) {
  if (auto in_place = platform::check_data_folder_in_place(final_path_); !in_place)
    return fail_transfer(in_place.error());
  auto folder = platform::OwnedFolder::open(final_path_.parent_path());
  if (!folder) return fail_transfer(folder.error());
  folder_ = std::move(*folder);
  auto existing = PartialFile::open_existing(*folder_, partial_path_.filename());
  if (!existing) return fail_transfer(existing.error());
  if (*existing) {
    file_ = std::move(**existing);
    return prime_partial(self);
  }
  if (finish_from_final_file()) return;
  auto created = PartialFile::create(*folder_, partial_path_.filename());
  if (!created) return fail_transfer(created.error());
  file_ = std::move(*created);
  made_partial_ = true;
  (void)fetch(self);  // a fetch that cannot start has failed the transfer
}

// A run that ended after the rename but before "ready" was saved leaves the verified package
// under its final name: it is verified again and taken as it is.
bool Transfer::finish_from_final_file() {
  auto final_file = PartialFile::open_existing(*folder_, final_path_.filename());
  if (!final_file || !*final_file) return false;
  Sha256Digest digest;
  auto fed = (*final_file)->feed_to_digest(digest, [] { return false; });
  auto size = (*final_file)->size();
  if (!fed || !size || !same_digest(digest.finish_hex(), order_.sha256)) return false;
  if (auto flushed = (*final_file)->flush(); !flushed) return false;
  auto verified = verified_file(**final_file);
  final_file->reset();
  if (!host_->begin_verifying(run_)) return true;
  host_->finish_ready(run_, *size, platform::utf8_from_path(final_path_), std::move(verified));
  return true;
}

// The digest of the bytes already there, with the stop check between chunks.
void Transfer::prime_partial(const std::shared_ptr<Transfer>& self) {
  auto fed = file_->feed_to_digest(digest_, [this] { return stop_requested(); });
  if (!fed) return fail_transfer(fed.error());
  if (!*fed) return cancel();
  auto length = file_->size();
  if (!length) return fail_transfer(length.error());
  resume_offset_ = written_ = *length;
  // A partial file as long as the package needs no request: it is the package, or it is wrong.
  if (order_.expected_size != 0 && resume_offset_ >= order_.expected_size) return use_complete_partial(self);
  (void)fetch(self);  // a fetch that cannot start has failed the transfer
}

Status Transfer::fetch(const std::shared_ptr<Transfer>& self, SteadyTime not_before, bool when_online) {
  FetchJob job;
  job.url = order_.url;
  job.not_before = not_before;
  // No clock over the whole transfer: a slow line may take hours, only a silent one fails.
  const NetworkLimits& limits = host_->network_limits();
  if (when_online) {
    job.may_start = [self] { return self->host_->network_available(); };
    job.start_again_after = limits.offline_poll;
  }
  job.settings.stall_limit = limits.stall_limit;
  job.settings.connect_deadline = limits.connect_deadline;
  job.settings.receive_buffer = kReceiveBuffer;
  job.settings.own_connection = true;  // each transfer is its own client
  if (resume_offset_ > 0) job.settings.headers.push_back("Range: bytes=" + std::to_string(resume_offset_) + "-");
  job.follow = [allowed = order_.allowed_hosts](const Url& target, int addresses) {
    return redirect_policy(allowed, target, addresses);
  };
  job.on_tick = [self](SteadyTime now, bool woken) { return self->tick(self, now, woken); };
  job.on_head = [self](const ResponseHead& head) { return self->on_head(head); };
  job.on_body = [self](std::string_view chunk) { return self->on_body(chunk); };
  job.on_done = [self](const FetchOutcome& outcome) { self->on_done(self, outcome); };
  busy_server_ = false;
  retry_after_.reset();
  next_check_ = std::chrono::steady_clock::now() + kWaitingCheck;
  if (auto started = host_->start_fetch(std::move(job)); !started) {
    fail_transfer(started.error());
    return started;
  }
  return {};
}

// The partial file already holds every byte (a stop or a crash after the last one, or a
// server that announced more than it sent): verify it as it is; a wrong one is discarded and
// the package fetched from zero, once.
void Transfer::use_complete_partial(const std::shared_ptr<Transfer>& self) {
  std::string digest = digest_.finish_hex();
  if (same_digest(digest, order_.sha256)) {
    // An earlier run wrote it: its bytes reach the disk before the rename.
    if (auto flushed = file_->flush(); !flushed) return fail_transfer(flushed.error());
    if (!host_->begin_verifying(run_)) return;
    return verify_and_finalize(digest);
  }
  if (restarted_) return fail_transfer("SHA-256 verification failed; the partial file was discarded.");
  restart_from_zero(self);
}

void Transfer::restart_from_zero(const std::shared_ptr<Transfer>& self) {
  restarted_ = true;
  if (auto emptied = file_->prepare_writing(false); !emptied) return fail_transfer(emptied.error());
  resume_offset_ = written_ = 0;
  digest_ = Sha256Digest();
  (void)fetch(self);
}

// Stop checks every 100 ms while waiting for the response and every 150 ms once the body
// flows, whether or not data arrives; at once when woken by a stop command. The data folder is
// looked at once a second.
Tick Transfer::tick(const std::shared_ptr<Transfer>& self, SteadyTime now, bool woken) {
  if (folder_moved_) return {true, now};
  check_folder_soon(self, now);
  if (woken || now >= next_check_) {
    if (stop_requested()) return {true, now};
    next_check_ = now + (receiving_ ? kReceivingCheck : kWaitingCheck);
  }
  return {false, std::min(next_check_, next_folder_check_)};
}

// The look at the folder's path happens on the task pool: a slow file system never holds up
// the network thread.
void Transfer::check_folder_soon(const std::shared_ptr<Transfer>& self, SteadyTime now) {
  if (now < next_folder_check_ || folder_check_running_.exchange(true)) return;
  next_folder_check_ = now + kFolderCheck;
  auto spawned = host_->spawn([self] {
    if (!platform::check_data_folder_in_place(self->final_path_)) self->folder_moved_ = true;
    self->folder_check_running_ = false;
  });
  if (!spawned) folder_check_running_ = false;
}

Status Transfer::on_head(const ResponseHead& head) {
  if (head.status == 416 && resume_offset_ > 0) unsatisfiable_ = true;
  if (is_transient_status(head.status)) {
    busy_server_ = true;
    if (head.retry_after) retry_after_ = parse_retry_after(*head.retry_after, std::chrono::system_clock::now());
  }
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
  } else if (written_ > 0) {
    digest_ = Sha256Digest();  // the server ignored the range: the body starts from zero
  }
  written_ = resuming ? resume_offset_ : 0;
  std::optional<std::uint64_t> total;
  std::uint64_t sum = 0;
  if (head.content_length) {
    sum = *head.content_length > std::numeric_limits<std::uint64_t>::max() - written_
              ? std::numeric_limits<std::uint64_t>::max()
              : *head.content_length + written_;
  }
  if (sum != 0) total = sum;
  else if (order_.expected_size != 0) total = order_.expected_size;

  if (!host_->begin_receiving(run_, written_, total)) return fail(kDisappeared);
  if (!file_) return fail(kDisappeared);
  if (auto ready = file_->prepare_writing(resuming); !ready) return fail(ready.error());
  if (auto broken = limit_.check_head(written_, head.content_length)) return breach(std::move(*broken));
  receiving_ = true;
  next_check_ = std::chrono::steady_clock::now() + kReceivingCheck;
  return {};
}

Status Transfer::on_body(std::string_view chunk) {
  if (!file_ || !receiving_) return fail("Package server sent a body without a response.");
  if (auto written = file_->write(chunk); !written) return written;
  digest_.update(chunk);
  written_ += chunk.size();
  if (auto broken = limit_.check_received(written_, file_->buffered())) return breach(std::move(*broken));
  // A record that left the list, or moved on to another run, owns its file no more.
  if (!host_->report_progress(run_, written_)) return fail(kDisappeared);
  return {};
}

Status Transfer::breach(LimitBreach breach) {
  overrun_ = breach.discard;
  return fail(std::move(breach.text));
}

// The end of a fetch is handled on the task pool: flushing the file, verifying it, renaming it
// and saving a long history must not hold up the other transfers on the network thread.
void Transfer::on_done(const std::shared_ptr<Transfer>& self, const FetchOutcome& outcome) {
  if (outcome.end == FetchEnd::Abandoned) return;
  auto finish = [self, outcome] { self->finish_fetch(self, outcome); };
  if (auto spawned = host_->spawn(finish); !spawned) finish();
}

void Transfer::finish_fetch(const std::shared_ptr<Transfer>& self, const FetchOutcome& outcome) {
  switch (outcome.end) {
    case FetchEnd::Abandoned: return;
    case FetchEnd::Stopped:
      if (folder_moved_) return fail_transfer(platform::kDataFolderMoved);
      return cancel();
    case FetchEnd::Failed:
      if (overrun_) {  // more than the package may have: never tried again
        discard_partial();
        return fail_transfer(outcome.error);
      }
      if (!unsatisfiable_) {
        if (retry_later(self, outcome)) return;
        return fail_transfer(outcome.error);
      }
      // The server has nothing past the partial file: check what is there.
      unsatisfiable_ = false;
      return use_complete_partial(self);
    case FetchEnd::Completed: return finish_body();
  }
}

// A lost connection, a stall or a busy server: the same run tries again after a wait, from
// the bytes it has, until its retries are spent; the last failure then stands.
// A machine without any network spends no tries: the run waits until an interface is back.
bool Transfer::retry_later(const std::shared_ptr<Transfer>& self, const FetchOutcome& outcome) {
  const NetworkLimits& limits = host_->network_limits();
  if ((!outcome.transient && !busy_server_) || !file_) return false;
  bool offline = !busy_server_ && !host_->network_available();
  if (!offline && retries_ >= limits.retries) return false;
  if (auto kept = file_->write_out(); !kept) return false;
  milliseconds wait = limits.offline_poll;
  if (!offline) {
    ++retries_;
    thread_local std::mt19937 random{std::random_device{}()};
    double jitter = std::uniform_real_distribution<double>(0.0, 1.0)(random);
    wait = retry_wait(retries_, limits, jitter, retry_after_);
  }
  auto at = std::chrono::system_clock::now() + wait;
  RetryWait shown{retries_, limits.retries,
                  std::chrono::duration_cast<milliseconds>(at.time_since_epoch()).count(),
                  offline ? "offline" : busy_server_ ? "server" : "connection"};
  if (!host_->begin_waiting(run_, shown)) return false;
  resume_offset_ = written_;
  receiving_ = false;
  (void)fetch(self, std::chrono::steady_clock::now() + wait, offline);  // a fetch that cannot start has failed the transfer
  return true;
}

void Transfer::finish_body() {
  if (!file_ || !receiving_) return fail_transfer("Package server sent no response.");
  if (auto flushed = file_->flush(); !flushed) return fail_transfer(flushed.error());
  if (stop_requested()) return cancel();
  if (!host_->begin_verifying(run_)) return;
  if (stop_requested()) return cancel();
  verify_and_finalize(digest_.finish_hex());
}

// The digest covers every byte this run put in the partial file or read from it; the file on
// disk must hold exactly those bytes for the digest to speak for it.
// The file hashed is the file renamed: it stays open from the first byte to the rename.
void Transfer::verify_and_finalize(std::string digest) {
  auto on_disk = file_->size();
  if (!same_digest(digest, order_.sha256) || !on_disk || *on_disk != written_) {
    discard_partial();
    return fail_transfer("SHA-256 verification failed; the partial file was discarded.");
  }
  if (stop_requested()) return cancel();
  if (auto in_place = platform::check_data_folder_in_place(final_path_); !in_place)
    return fail_transfer(in_place.error());

  if (auto renamed = file_->rename_to(final_path_.filename()); !renamed)
    return fail_transfer("Cannot finalize download " + platform::utf8_from_path(partial_path_) + " -> " +
                         platform::utf8_from_path(final_path_) + ": " + renamed.error());
  auto verified = verified_file(*file_);
  file_.reset();
  host_->finish_ready(run_, *on_disk, platform::utf8_from_path(final_path_), std::move(verified));
}

void Transfer::cancel() {
  if (file_) (void)file_->write_out();  // kept for the next Continue
  file_.reset();
  host_->finish_canceled(run_, kCanceledByUser);
}

void Transfer::fail_transfer(const std::string& text) {
  // A failure before the first byte leaves no empty partial file of its own making behind.
  if (file_ && made_partial_ && written_ == 0)
    if (auto size = file_->size(); size && *size == 0) file_->discard();
  if (file_) (void)file_->write_out();  // kept for the next Continue
  file_.reset();
  host_->finish_failed(run_, text);
}

std::optional<VerifiedFile> Transfer::verified_file(const PartialFile& file) const {
  auto identity = file.identity();
  if (!identity) return std::nullopt;
  return VerifiedFile{*identity, order_.sha256};
}

void Transfer::discard_partial() {
  if (file_) file_->discard();
  file_.reset();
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
  auto transfer = std::make_shared<Transfer>(make_transfer_host(app, state), std::move(order));
  return transfer->start(transfer);
}

}  // namespace quillmere
