#pragma once
// How long a transfer may wait and how often it tries again. The program uses the defaults; the
// headless host takes others from its command line so tests need not wait minutes.
#include <chrono>

namespace quillmere {

struct NetworkLimits {
  // No body byte for this long is a stall, a transient failure (curl's low-speed check counts whole seconds).
  std::chrono::seconds stall_limit{60};
  // Connecting and the TLS handshake, for each address of a redirect chain.
  std::chrono::milliseconds connect_deadline{30'000};
  // Waits between tries: first_backoff, doubled each time, at most backoff_cap, with jitter.
  std::chrono::milliseconds first_backoff{1'000};
  std::chrono::milliseconds backoff_cap{60'000};
  // A server's Retry-After is honoured up to this long.
  std::chrono::milliseconds retry_after_cap{600'000};
  int retries = 5;
  // Without any network a failure is not counted as a try: it is looked for again this often.
  std::chrono::milliseconds offline_poll{2'000};
};

}  // namespace quillmere
