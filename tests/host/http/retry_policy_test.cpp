/*
 * Checks which failures are retried and how long to wait: statuses and curl codes sorted as
 * transient or not, Retry-After values read as seconds or HTTP dates, and a backoff that doubles
 * per retry with jitter and caps.
 */
#include "host/http/retry_policy.hpp"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

using std::chrono::milliseconds;

TEST(RetryPolicy, OnlyTransientFailuresAreTriedAgain) {
  for (long status : {408, 429, 500, 502, 503, 504}) EXPECT_TRUE(is_transient_status(status)) << status;
  // 501 and 505 are server errors yet are not retried.
  for (long status : {400, 401, 403, 404, 407, 410, 416, 501, 505, 599}) EXPECT_FALSE(is_transient_status(status)) << status;
  for (CURLcode code : {CURLE_COULDNT_RESOLVE_HOST, CURLE_COULDNT_CONNECT, CURLE_OPERATION_TIMEDOUT, CURLE_RECV_ERROR,
                        CURLE_SEND_ERROR, CURLE_PARTIAL_FILE, CURLE_GOT_NOTHING})
    EXPECT_TRUE(is_transient_curl_error(code)) << code;
  for (CURLcode code : {CURLE_PEER_FAILED_VERIFICATION, CURLE_SSL_CONNECT_ERROR, CURLE_WRITE_ERROR,
                        CURLE_TOO_MANY_REDIRECTS, CURLE_UNSUPPORTED_PROTOCOL, CURLE_OUT_OF_MEMORY})
    EXPECT_FALSE(is_transient_curl_error(code)) << code;
}

TEST(RetryPolicy, RetryAfterReadsSecondsAndDates) {
  auto now = std::chrono::system_clock::from_time_t(1'800'000'000);  // 2027-01-15T08:00:00Z
  struct Case {
    const char* value;
    std::optional<milliseconds> wait;
  };
  // Dates count from `now` and a past one gives zero; a number too large saturates to the maximum,
  // while negatives, fractions, words and empty text are rejected.
  const Case cases[] = {
      {"2", milliseconds(2000)},
      {" 120 ", milliseconds(120'000)},
      {"0", milliseconds(0)},
      {"Fri, 15 Jan 2027 08:00:30 GMT", milliseconds(30'000)},
      {"Friday, 15-Jan-27 08:01:00 GMT", milliseconds(60'000)},
      {"Fri Jan 15 08:00:05 2027", milliseconds(5'000)},
      {"Thu, 01 Jan 2026 00:00:00 GMT", milliseconds(0)},  // already past
      {"99999999999999999999999", milliseconds::max()},
      {"-5", std::nullopt},
      {"1.5", std::nullopt},
      {"soon", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_retry_after(c.value, now), c.wait) << c.value;
}

TEST(RetryPolicy, WaitsDoubleUpToTheCapWithJitterAndHonourRetryAfterUpToItsCap) {
  NetworkLimits limits;
  // Without jitter's spread (0.5 is the middle): 1 s, 2 s, 4 s ... capped at 60 s.
  const long long expected[] = {1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000};
  for (int retry = 1; retry <= 8; ++retry)
    EXPECT_EQ(retry_wait(retry, limits, 0.5, std::nullopt).count(), expected[retry - 1]) << retry;
  // Jitter scales the doubled base by 0.8 plus 0.4 times the jitter: retry 3 has a base of 4000
  // ms, so 0.0 gives 3200 and 0.999 gives 4000 × 1.1996 = 4798.
  EXPECT_EQ(retry_wait(3, limits, 0.0, std::nullopt), milliseconds(3200));
  EXPECT_EQ(retry_wait(3, limits, 0.999, std::nullopt).count(), 4798);
  // The cap applies after jitter: retry 7 would be 64000 ms, and even 60000 × 1.1996 comes back to
  // 60000.
  EXPECT_EQ(retry_wait(7, limits, 0.999, std::nullopt), milliseconds(60'000));
  EXPECT_EQ(retry_wait(1000, limits, 0.5, std::nullopt), milliseconds(60'000));
  // A Retry-After wait replaces the backoff and has its own cap, 600000 ms with these limits.
  EXPECT_EQ(retry_wait(1, limits, 0.5, milliseconds(2000)), milliseconds(2000));
  EXPECT_EQ(retry_wait(1, limits, 0.5, milliseconds(3'600'000)), milliseconds(600'000));
  EXPECT_EQ(retry_wait(1, limits, 0.5, milliseconds::max()), milliseconds(600'000));
}

}  // namespace
}  // namespace quillmere
