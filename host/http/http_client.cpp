/*
 * Performs a blocking GET that follows redirects itself, with one HttpRequest per hop. Each hop
 * gets the connect and stall limits afresh but only what is left of the overall deadline. The
 * chunk callback stops the transfer once the running total would pass max_body. http_get wraps the
 * streamed form by collecting chunks into a string, and http_status_error turns 4xx and 5xx
 * statuses into a sentence.
 */
#include "host/http/http_client.hpp"

#include "host/http/http_request.hpp"

#include <algorithm>
#include <optional>

namespace quillmere {

namespace {
// Ten redirects are followed. An eleventh fails, because the check runs when redirects already
// equals this count.
constexpr int kMaxRedirects = 10;
}

namespace {
// The connection and stall limits on the exchange; the deadline covers what is left of it.
bool apply_limits(CURL* easy, const GetLimits& limits, std::chrono::milliseconds left) {
  auto ms = [](auto duration) { return static_cast<long>(std::chrono::milliseconds(duration).count()); };
  // A rate below 1 byte per second for stall seconds aborts, so any byte restarts the stall clock.
  // The total timeout is at least 1 ms, because curl reads 0 as no timeout: a deadline already
  // past gives a negative left, which becomes 1 ms, so the hop fails at once instead of running
  // unbounded.
  return curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ms(limits.connect)) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stall.count())) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, ms(left))) == CURLE_OK;
}
}  // namespace

Result<HttpResponse> http_get_streamed(const std::string& url_text, const HttpOptions& options,
                                       const GetLimits& limits, const BodyReceiver& on_body) {
  auto url = parse_url(url_text);
  if (!url) return fail("The address is not a valid URL.");
  auto deadline = std::chrono::steady_clock::now() + limits.deadline;
  for (int redirects = 0;; ++redirects) {
    // The size count and refusal state are fresh for each hop.
    std::uint64_t received = 0;
    bool too_large = false;
    std::optional<std::string> refused;  // what the receiver answered
    // With max_body 1000, a Content-Length of 1001 is refused in the head callback before any body
    // byte arrives. Without a length, a chunk that would take received from 900 to 1100 is refused
    // and never reaches on_body. A max_body of 0 means no limit.
    auto fits = [&](std::uint64_t size) {
      too_large = limits.max_body != 0 && size > limits.max_body;
      return !too_large;
    };
    auto request = HttpRequest::create(
        *url, options, {},
        [&](const ResponseHead& head) { return !head.content_length || fits(*head.content_length); },
        [&](std::string_view chunk) {
          if (!fits(received + chunk.size())) return false;
          received += chunk.size();
          if (auto taken = on_body(chunk); !taken) {
            refused = taken.error();
            return false;
          }
          return true;
        });
    if (!request) return fail(request.error());
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!apply_limits((*request)->easy(), limits, left)) return fail(setopt_error(CURLE_UNKNOWN_OPTION));
    CURLcode code = (*request)->perform();
    // The size limit and the receiver's refusal are checked before the curl code, so the caller
    // sees their text rather than the aborted transfer's error.
    if (too_large) return fail(limits.too_large);
    if (refused) return fail(*refused);
    // Connect, stall and deadline timeouts all surface as this one code, and all get the same
    // message.
    if (code == CURLE_OPERATION_TIMEDOUT) return fail(kServerTooSlow);
    if (code != CURLE_OK) return fail((*request)->error_text(code));
    auto target = next_redirect(**request);
    if (!target) return fail(target.error());
    if (!*target) {
      HttpResponse response;
      response.status = (*request)->head().status;
      response.reason = (*request)->head().reason;
      // final_url is the address of the hop that answered without a redirect.
      response.final_url = url->href();
      return response;
    }
    if (redirects == kMaxRedirects) return fail("Maximum (10) redirects followed");
    // Any scheme but https fails, in line with the https-only protocols set on each handle.
    if ((*target)->scheme() != "https") return fail("Protocol \"" + (*target)->scheme() + "\" not supported or disabled in libcurl");
    url = std::move(**target);
  }
}

Result<HttpResponse> http_get(const std::string& url, const HttpOptions& options, const GetLimits& limits) {
  std::string body;
  // This receiver never refuses, so only a nonzero max_body bounds the kept body.
  auto response = http_get_streamed(url, options, limits, [&](std::string_view chunk) -> Status {
    body.append(chunk);
    return {};
  });
  if (response) response->body = std::move(body);
  return response;
}

// Only 400 to 599 are errors. For example, 503 with an empty reason gives "HTTP status server
// error (503) for url (...)", and 301 gives nothing.
std::optional<std::string> http_status_error(long status, const std::string& reason, const std::string& url) {
  const char* kind;
  if (status >= 400 && status <= 499) kind = "HTTP status client error";
  else if (status >= 500 && status <= 599) kind = "HTTP status server error";
  else return std::nullopt;
  std::string text = std::string(kind) + " (" + std::to_string(status);
  if (!reason.empty()) text += " " + reason;
  return text + ") for url (" + url + ")";
}

}  // namespace quillmere
