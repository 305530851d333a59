#pragma once
// One HTTPS exchange with one address: an owned curl easy handle with its header lists, error
// buffer and captured response head. Redirects are never followed by curl; the caller decides
// hop by hop (see `next_redirect`). No User-Agent, Accept or Accept-Encoding header is sent.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/http/curl_handle.hpp"
#include "host/http/http_options.hpp"
#include "host/result.hpp"
#include "host/url/url.hpp"

namespace quillmere {

inline constexpr const char* kHeadersTooLarge = "The server's response headers are too large.";
inline constexpr const char* kProxySignIn =
    "The proxy server asked for a sign-in, and Quillmere could not sign in to it.";

struct ResponseHead {
  long status = 0;
  std::string reason;  // empty when the status line carried none (always so over HTTP/2)
  std::optional<std::uint64_t> content_length;
  std::optional<std::string> content_range;
  std::optional<std::string> location;
  std::optional<std::string> retry_after;

  bool is_redirect() const;  // 301, 302, 303, 307 or 308 with a Location header
};

struct RequestSettings {
  std::vector<std::string> headers;  // whole header lines such as "Range: bytes=10-"
  std::optional<std::chrono::milliseconds> deadline;
  // Connecting and the TLS handshake; curl's own default when unset.
  std::optional<std::chrono::milliseconds> connect_deadline;
  // No byte for this long fails the exchange as timed out (curl's low-speed check, in seconds).
  std::optional<std::chrono::seconds> stall_limit;
  long receive_buffer = 0;  // 0 keeps curl's default
  // A connection of its own, closed at the end: a peer that broke the protocol on one transfer
  // can never leave bytes behind for the next.
  bool own_connection = false;
};

class HttpRequest {
 public:
  // Called once the final (non-redirect) head has arrived; false aborts the exchange.
  using HeadSink = std::function<bool(const ResponseHead&)>;
  // Called for each chunk of a final response's body; false aborts the exchange.
  using BodySink = std::function<bool(std::string_view chunk)>;

  static Result<std::unique_ptr<HttpRequest>> create(const Url& url, const HttpOptions& shared,
                                                     const RequestSettings& settings, HeadSink on_head,
                                                     BodySink on_body);
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  CURL* easy() const { return handle_.get(); }
  const Url& url() const { return url_; }
  const ResponseHead& head() const { return head_; }
  bool head_complete() const { return head_complete_; }
  // The failure text for a result code: curl's detailed message when it wrote one.
  std::string error_text(CURLcode code) const;
  // Whether another try may go better (see retry_policy.hpp); a proxy's refused sign-in never does.
  bool failed_transiently(CURLcode code) const;

  // Runs the exchange on the calling thread (for the catalog refresh).
  CURLcode perform() { return curl_easy_perform(handle_.get()); }

 private:
  HttpRequest() = default;
  static size_t on_header_line(char* data, size_t size, size_t count, void* self);
  static size_t on_body_chunk(char* data, size_t size, size_t count, void* self);

  CurlPtr handle_;
  CurlListPtr connect_to_;
  CurlListPtr headers_;
  char error_buffer_[CURL_ERROR_SIZE] = {};
  Url url_;
  std::string url_text_;
  ResponseHead head_;
  bool head_complete_ = false;
  HeadSink on_head_;
  BodySink on_body_;
};

// Where a finished exchange's redirect leads: nothing when its response is final, the target
// resolved against the request's address, or an error when the Location does not parse.
Result<std::optional<Url>> next_redirect(const HttpRequest& done);

}  // namespace quillmere
