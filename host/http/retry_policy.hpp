#pragma once
// Which failed exchanges are worth another try, and how long to wait before it.
#include <curl/curl.h>

#include <chrono>
#include <optional>
#include <string_view>

#include "host/http/network_limits.hpp"

namespace quillmere {

// Refused, reset or timed-out connections, DNS failures, a body cut short and a stall. TLS
// failures and everything the program refused itself are final.
bool is_transient_curl_error(CURLcode code);
// 408, 429, 500, 502, 503 and 504.
bool is_transient_status(long status);

// A Retry-After value, delay-seconds or an HTTP date, as a wait from `now`; nothing when it does
// not parse. A date in the past is no wait.
std::optional<std::chrono::milliseconds> parse_retry_after(std::string_view value,
                                                           std::chrono::system_clock::time_point now);

// The wait before try `retry` (1 for the first retry): first_backoff doubled each time up to
// backoff_cap, spread by `jitter` in [0, 1) over 80 % to 120 % so that many clients cut off
// together do not come back together; a server's Retry-After, up to its cap, wins.
std::chrono::milliseconds retry_wait(int retry, const NetworkLimits& limits, double jitter,
                                     std::optional<std::chrono::milliseconds> retry_after);

}  // namespace quillmere
