/*
 * Classifies failures as worth retrying or not, and computes the waits. parse_retry_after turns a
 * server's header into a duration; retry_wait uses that duration, capped, or else an exponential
 * backoff with jitter.
 */
#include "host/http/retry_policy.hpp"

#include <algorithm>
#include <charconv>
#include <string>

namespace quillmere {

using std::chrono::milliseconds;

bool is_transient_curl_error(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:  // the connection deadline and the stall limit
    case CURLE_PARTIAL_FILE:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return true;
    default:
      return false;
  }
}

bool is_transient_status(long status) {
  return status == 408 || status == 429 || status == 500 || status == 502 || status == 503 || status == 504;
}

std::optional<milliseconds> parse_retry_after(std::string_view value, std::chrono::system_clock::time_point now) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  if (value.empty()) return std::nullopt;
  if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    unsigned long long seconds = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // "120" gives 120000 ms. A number too large for the type, or more than 10^9 seconds, gives the
    // longest wait, which retry_wait later cuts to retry_after_cap.
    if (ec == std::errc::result_out_of_range) return milliseconds::max();
    if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
    if (seconds > 1'000'000'000ULL) return milliseconds::max();
    return milliseconds(seconds * 1000);
  }
  // curl reads the three date forms HTTP allows; all of them name a day or a month.
  if (std::none_of(value.begin(), value.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }))
    return std::nullopt;
  std::string text(value);
  time_t when = curl_getdate(text.c_str(), nullptr);
  if (when == -1) return std::nullopt;
  auto wait = std::chrono::system_clock::from_time_t(when) - now;
  return std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(wait));
}

milliseconds retry_wait(int retry, const NetworkLimits& limits, double jitter, std::optional<milliseconds> retry_after) {
  if (retry_after) return std::min(*retry_after, limits.retry_after_cap);
  milliseconds wait = limits.first_backoff;
  // Doubling stops once the cap is reached, so a large retry count cannot overflow. With 1000 ms
  // and a 60000 ms cap, retry 3 gives 4000 ms, and retry 7 reaches 64000 ms, cut to 60000.
  for (int i = 1; i < retry && wait < limits.backoff_cap; ++i) wait *= 2;
  wait = std::min(wait, limits.backoff_cap);
  jitter = std::clamp(jitter, 0.0, 1.0);
  // Jitter 0 gives 80 % and jitter 1 gives 120 %, so 4000 ms becomes 3200 to 4800 ms. The result
  // is capped again, so at the cap jitter can only shorten the wait.
  auto spread = static_cast<long long>(static_cast<double>(wait.count()) * (0.8 + 0.4 * jitter));
  return std::min(milliseconds(spread), limits.backoff_cap);
}

}  // namespace quillmere
