#pragma once
// HTTPS GET of a whole document (the catalog refresh), on the request object.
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

// One GET with the client's defaults: certificate checks on, redirects to HTTPS addresses
// followed (at most ten), no time-out, no extra request headers. Fails with the client's
// error text when no response arrives.
Result<HttpResponse> http_get(const std::string& url, const HttpOptions& options);

// "HTTP status client error (404 Not Found) for url (https://host/path)", or nothing when the
// status is not an error. The phrase is left out when the response carried none.
std::optional<std::string> http_status_error(long status, const std::string& reason, const std::string& url);

}  // namespace quillmere
