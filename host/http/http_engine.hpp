#pragma once
// Runs long transfers on one network thread with curl's multi interface. Each fetch follows
// its own redirect policy hop by hop, has a total deadline over the whole chain, and is asked
// on every turn of the loop whether it should stop, so a stop takes effect within the tick the
// fetch asks for (or at once after `wakeup`).
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/http/http_request.hpp"

namespace quillmere {

using SteadyTime = std::chrono::steady_clock::time_point;

// Decides whether a redirect is followed; `addresses_requested` counts the first address and
// every redirect target requested so far. The error is the fetch's failure text.
using RedirectPolicy = std::function<Status(const Url& target, int addresses_requested)>;

struct Tick {
  bool stop = false;
  SteadyTime next;  // when the fetch wants to be asked again at the latest
};

enum class FetchEnd { Completed, Failed, Stopped, Abandoned };

struct FetchOutcome {
  FetchEnd end = FetchEnd::Completed;
  std::string error;  // for Failed: the client's or the sink's text
  bool transient = false;  // for Failed: the connection failed in a way another try may not
};

struct FetchJob {
  Url url;
  RequestSettings settings;  // the deadline covers the whole redirect chain
  RedirectPolicy follow;
  // The first request waits until then (a retry's backoff); the fetch is ticked meanwhile, so a
  // stop ends the wait at once.
  SteadyTime not_before{};
  // Asked once not_before has come: false puts the start off by `start_again_after`.
  std::function<bool()> may_start;
  std::chrono::milliseconds start_again_after{1000};
  // Asked on each turn of the loop; `woken` is true right after `wakeup`.
  std::function<Tick(SteadyTime now, bool woken)> on_tick;
  // The final response's head; an error ends the fetch as Failed with that text.
  std::function<Status(const ResponseHead&)> on_head;
  std::function<Status(std::string_view chunk)> on_body;
  // Called exactly once, on the network thread (Abandoned: at shutdown, nothing more to do).
  std::function<void(const FetchOutcome&)> on_done;
};

class HttpEngine {
 public:
  HttpEngine();
  ~HttpEngine();
  HttpEngine(const HttpEngine&) = delete;
  HttpEngine& operator=(const HttpEngine&) = delete;

  // Hands the fetch to the network thread (with the shared client settings, which must outlive
  // it), starting that thread on first use. Fails only when
  // the thread cannot be started or the engine is shut down; the fetch then never runs.
  Status start(const HttpOptions& shared, FetchJob job);
  // Makes the loop turn now and tell every fetch it was woken.
  void wakeup();
  // Abandons every fetch (on_done with Abandoned) and joins the network thread.
  void shutdown();

 private:
  struct Fetch;
  void run();
  void begin_hop(Fetch& fetch, const Url& url);
  void finish(Fetch& fetch, FetchOutcome outcome);
  void handle_done(CURL* easy, CURLcode code);

  std::mutex lock_;  // guards incoming_, stopping_, woken_, started_
  std::vector<std::unique_ptr<Fetch>> incoming_;
  bool stopping_ = false;
  bool woken_ = false;
  bool started_ = false;
  CurlMultiPtr multi_;
  std::thread thread_;
  std::vector<std::unique_ptr<Fetch>> running_;  // network thread only
};

}  // namespace quillmere
