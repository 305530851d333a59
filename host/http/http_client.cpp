#include "host/http/http_client.hpp"

#include "host/http/http_request.hpp"

namespace quillmere {

namespace {
constexpr int kMaxRedirects = 10;
}

Result<HttpResponse> http_get(const std::string& url_text, const HttpOptions& options) {
  auto url = parse_url(url_text);
  if (!url) return fail("The address is not a valid URL.");
  HttpResponse response;
  for (int redirects = 0;; ++redirects) {
    response.body.clear();
    auto request = HttpRequest::create(*url, options, {}, nullptr, [&](std::string_view chunk) {
      response.body.append(chunk);
      return true;
    });
    if (!request) return fail(request.error());
    CURLcode code = (*request)->perform();
    if (code != CURLE_OK) return fail((*request)->error_text(code));
    auto target = next_redirect(**request);
    if (!target) return fail(target.error());
    if (!*target) {
      response.status = (*request)->head().status;
      response.reason = (*request)->head().reason;
      response.final_url = url->href();
      return response;
    }
    if (redirects == kMaxRedirects) return fail("Maximum (10) redirects followed");
    if ((*target)->scheme() != "https") return fail("Protocol \"" + (*target)->scheme() + "\" not supported or disabled in libcurl");
    url = std::move(**target);
  }
}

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
