/*
 * Owns one network thread that drives every fetch through a curl multi handle. start queues a
 * Fetch under the lock and wakes the multi handle. On each turn, run moves queued fetches into
 * running_, starts those whose not_before has come and whose may_start agrees, and lets curl make
 * progress. It then handles finished transfers: a redirect the job's policy allows becomes a new
 * hop on the same Fetch, and anything else ends the fetch through finish, which calls on_done at
 * most once. Each turn also ticks fetches, then sleeps in curl_multi_poll until the earliest tick
 * or start time, for at most one second. shutdown sets stopping_, and the thread abandons every
 * fetch before it exits.
 */
#include "host/http/http_engine.hpp"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace quillmere {

namespace {
// Caps each poll wait, so the loop turns about once a second even when nothing is due.
constexpr auto kIdleTurn = std::chrono::milliseconds(1000);
}

// Each fetch is held by unique_ptr, so its address stays fixed while the sink callbacks hold a raw
// pointer to it, even as running_ grows or is erased from.
struct HttpEngine::Fetch {
  FetchJob job;
  const HttpOptions* shared = nullptr;
  std::unique_ptr<HttpRequest> request;
  int addresses_requested = 0;
  SteadyTime started;
  SteadyTime next_tick;
  std::string sink_error;  // why on_head or on_body refused, preferred over curl's text
  bool waiting = false;    // not yet asked for its first address
  bool done = false;
};

HttpEngine::HttpEngine() = default;
HttpEngine::~HttpEngine() { shutdown(); }

// The thread and multi handle are created on the first start only. started_ is set after the
// thread exists, so a failed start leaves the next call to try again. The wakeup interrupts a poll
// in progress, so the new fetch is picked up without waiting out the timeout.
Status HttpEngine::start(const HttpOptions& shared, FetchJob job) {
  auto fetch = std::make_unique<Fetch>();
  fetch->job = std::move(job);
  fetch->shared = &shared;
  std::lock_guard guard(lock_);
  if (stopping_) return fail("The program is closing.");
  if (!started_) {
    init_curl_once();
    multi_.reset(curl_multi_init());
    if (!multi_) return fail("The HTTP client could not be created.");
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error& error) {
      return fail(std::string("The download could not be started: ") + error.what());
    }
    started_ = true;
  }
  incoming_.push_back(std::move(fetch));
  curl_multi_wakeup(multi_.get());
  return {};
}

// woken_ is set even before the thread exists, so the thread's first turn reports woken to every
// fetch.
void HttpEngine::wakeup() {
  std::lock_guard guard(lock_);
  woken_ = true;
  if (started_) curl_multi_wakeup(multi_.get());
}

// The flag is set under the lock, but the join happens outside it, because run takes the same lock
// on each turn. A second call returns at once.
void HttpEngine::shutdown() {
  {
    std::lock_guard guard(lock_);
    if (stopping_) return;
    stopping_ = true;
    if (started_) curl_multi_wakeup(multi_.get());
  }
  if (thread_.joinable()) thread_.join();
}

// Each hop gets the job's settings with the deadline cut by the time spent since the first
// request. For example, a 30000 ms deadline with 29500 ms spent leaves 500 ms, and an overrun
// deadline still gets 1 ms.
void HttpEngine::begin_hop(Fetch& fetch, const Url& url) {
  ++fetch.addresses_requested;
  RequestSettings settings = fetch.job.settings;
  if (settings.deadline) {
    auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - fetch.started);
    settings.deadline = std::max(std::chrono::milliseconds(1), *settings.deadline - spent);
  }
  Fetch* self = &fetch;
  // The sink callbacks record the sink's refusal text so handle_done can report it in place of
  // curl's error. A missing on_head accepts every head, but on_body is called unconditionally and
  // must be set.
  auto on_head = [self](const ResponseHead& head) {
    if (!self->job.on_head) return true;
    auto accepted = self->job.on_head(head);
    if (!accepted) self->sink_error = accepted.error();
    return accepted.has_value();
  };
  auto on_body = [self](std::string_view chunk) {
    auto written = self->job.on_body(chunk);
    if (!written) self->sink_error = written.error();
    return written.has_value();
  };
  auto request = HttpRequest::create(url, *fetch.shared, settings, on_head, on_body);
  if (!request) return finish(fetch, {FetchEnd::Failed, request.error()});
  fetch.request = std::move(*request);
  CURLMcode added = curl_multi_add_handle(multi_.get(), fetch.request->easy());
  if (added != CURLM_OK) finish(fetch, {FetchEnd::Failed, curl_multi_strerror(added)});
}

// The done flag makes later calls do nothing, so on_done runs once. The easy handle leaves the
// multi handle before the request that owns it is destroyed.
void HttpEngine::finish(Fetch& fetch, FetchOutcome outcome) {
  if (fetch.done) return;
  fetch.done = true;
  if (fetch.request) {
    curl_multi_remove_handle(multi_.get(), fetch.request->easy());
    fetch.request.reset();
  }
  if (fetch.job.on_done) fetch.job.on_done(outcome);
}

// Finds the Fetch by its easy handle and ignores a handle with no live request. On a curl failure
// the sink's text wins, since a refused head or chunk aborts the transfer with a curl error that
// would hide the reason.
void HttpEngine::handle_done(CURL* easy, CURLcode code) {
  auto it = std::find_if(running_.begin(), running_.end(),
                         [&](const auto& f) { return f->request && f->request->easy() == easy; });
  if (it == running_.end()) return;
  Fetch& fetch = **it;
  if (code != CURLE_OK) {
    if (!fetch.sink_error.empty()) return finish(fetch, {FetchEnd::Failed, fetch.sink_error});
    return finish(fetch, {FetchEnd::Failed, fetch.request->error_text(code), fetch.request->failed_transiently(code)});
  }
  auto target = next_redirect(*fetch.request);
  if (!target) return finish(fetch, {FetchEnd::Failed, target.error()});
  if (!*target) return finish(fetch, {FetchEnd::Completed, {}});
  // The policy sees the count before begin_hop raises it, so the first redirect is offered with 1.
  if (auto allowed = fetch.job.follow(**target, fetch.addresses_requested); !allowed)
    return finish(fetch, {FetchEnd::Failed, allowed.error()});
  // The old easy handle is removed and freed before the next hop's request is created and added.
  curl_multi_remove_handle(multi_.get(), easy);
  fetch.request.reset();
  begin_hop(fetch, **target);
}

void HttpEngine::run() {
  for (;;) {
    std::vector<std::unique_ptr<Fetch>> arrived;
    bool woken, stopping;
    {
      std::lock_guard guard(lock_);
      // The queue and flags are taken in one locked step, so a start or wakeup that lands during a
      // turn is seen on the next one.
      arrived.swap(incoming_);
      woken = std::exchange(woken_, false);
      stopping = stopping_;
    }
    // On stop, queued, waiting and running fetches all end as Abandoned, and no further callbacks
    // run after this.
    if (stopping) {
      for (auto& fetch : arrived) running_.push_back(std::move(fetch));
      for (auto& fetch : running_) finish(*fetch, {FetchEnd::Abandoned, {}});
      running_.clear();
      return;
    }
    auto arrival = std::chrono::steady_clock::now();
    for (auto& fetch : arrived) {
      fetch->next_tick = arrival;
      fetch->waiting = true;
      running_.push_back(std::move(fetch));
    }
    for (auto& fetch : running_)
      if (fetch->waiting && !fetch->done && arrival >= fetch->job.not_before) {
        if (fetch->job.may_start && !fetch->job.may_start()) {
          fetch->job.not_before = arrival + fetch->job.start_again_after;
          continue;
        }
        fetch->waiting = false;
        fetch->started = arrival;
        begin_hop(*fetch, fetch->job.url);
      }

    int still_running = 0;
    // curl_multi_perform advances every transfer, and the finished ones are then collected one
    // message at a time.
    curl_multi_perform(multi_.get(), &still_running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &queued))
      if (message->msg == CURLMSG_DONE) handle_done(message->easy_handle, message->data.result);

    auto now = std::chrono::steady_clock::now();
    SteadyTime next_turn = now + kIdleTurn;
    for (auto& fetch : running_) {
      if (fetch->done) continue;
      // Waiting fetches shorten the sleep to their start time, and ticking ones to their next
      // tick. For example, a tick due in 200 ms makes the poll wait 200 ms instead of 1000.
      if (fetch->waiting) next_turn = std::min(next_turn, fetch->job.not_before);
      if (!fetch->job.on_tick) continue;
      // After a wakeup, every ticking fetch is asked at once, whatever its schedule. A stop ends
      // the fetch as Stopped.
      if (woken || now >= fetch->next_tick) {
        Tick tick = fetch->job.on_tick(now, woken);
        if (tick.stop) {
          finish(*fetch, {FetchEnd::Stopped, {}});
          continue;
        }
        fetch->next_tick = tick.next;
      }
      next_turn = std::min(next_turn, fetch->next_tick);
    }
    // Finished fetches are dropped only here, after the loops over running_, so no loop sees an
    // erased element.
    std::erase_if(running_, [](const auto& f) { return f->done; });

    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next_turn - std::chrono::steady_clock::now());
    // The wait is clamped to 0 to 1000 ms, so an overdue time polls without blocking.
    int timeout = static_cast<int>(std::clamp<long long>(wait.count(), 0, kIdleTurn.count()));
    curl_multi_poll(multi_.get(), nullptr, 0, timeout, nullptr);
  }
}

}  // namespace quillmere
