#pragma once
// HTTPS GET of a whole document (the catalog refresh), on the request object.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/http/http_options.hpp"
#include "host/result.hpp"

namespace quillmere {

struct HttpResponse {
  long status = 0;
  std::string reason;     // the reason phrase, empty when the response carried none
  std::string final_url;  // the address that answered, after redirects
  std::string body;
};

// What one GET may take: a server that does not connect, falls silent or sends more than the
// caller can use ends it with a failure instead of holding the caller or its memory.
struct GetLimits {
  std::chrono::seconds connect{15};
  std::chrono::seconds stall{10};      // no byte at all for this long, before or within the body
  std::chrono::seconds deadline{300};  // the whole exchange, redirects included
  std::uint64_t max_body = 0;          // refused at the announced length or at the byte past it
  std::string too_large;               // the failure text for a body over max_body
};

inline constexpr const char* kServerTooSlow = "The server did not answer in time.";

// One GET: certificate checks on, redirects to HTTPS addresses followed (at most ten), no extra
// request headers, within `limits`. Fails with the client's error text when no response arrives.
Result<HttpResponse> http_get(const std::string& url, const HttpOptions& options, const GetLimits& limits);

// The same GET with the final response's body handed to `on_body` as it arrives instead of kept
// (the answer's body stays empty). A failure `on_body` answers ends the exchange with its text.
using BodyReceiver = std::function<Status(std::string_view chunk)>;
Result<HttpResponse> http_get_streamed(const std::string& url, const HttpOptions& options, const GetLimits& limits,
                                       const BodyReceiver& on_body);

// "HTTP status client error (404 Not Found) for url (https://host/path)", or nothing when the
// status is not an error. The phrase is left out when the response carried none.
std::optional<std::string> http_status_error(long status, const std::string& reason, const std::string& url);

}  // namespace quillmere
