#include "host/http/http_client.hpp"

#include "host/http/curl_handle.hpp"
#include "host/http/reason_phrase.hpp"

namespace quillmere {

namespace {

size_t append_body(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// Keeps the reason phrase of the latest status line ("HTTP/1.1 404 Not Found").
size_t read_status_line(char* data, size_t size, size_t count, void* reason) {
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    auto* out = static_cast<std::string*>(reason);
    out->clear();
    size_t code_start = line.find(' ');
    size_t reason_start = code_start == std::string_view::npos ? code_start : line.find(' ', code_start + 1);
    if (reason_start != std::string_view::npos) {
      std::string_view phrase = line.substr(reason_start + 1);
      while (!phrase.empty() && (phrase.back() == '\r' || phrase.back() == '\n' || phrase.back() == ' '))
        phrase.remove_suffix(1);
      *out = phrase;
    }
  }
  return size * count;
}

}  // namespace

Result<HttpResponse> http_get(const std::string& url, const HttpOptions& options) {
  auto request = make_curl_request(url, options);
  if (!request) return fail("The HTTP client could not be created.");
  CURL* h = request->handle.get();
  HttpResponse response;
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &response.body);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, read_status_line);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &response.reason);
  CURLcode code = curl_easy_perform(h);
  if (code != CURLE_OK) return fail(request->error_text(code));
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
  long redirects = 0;
  curl_easy_getinfo(h, CURLINFO_REDIRECT_COUNT, &redirects);
  char* effective = nullptr;
  curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective);
  response.final_url = redirects > 0 && effective ? effective : url;
  return response;
}

std::optional<std::string> http_status_error(long status, const std::string& reason, const std::string& url) {
  const char* kind;
  if (status >= 400 && status <= 499) kind = "HTTP status client error";
  else if (status >= 500 && status <= 599) kind = "HTTP status server error";
  else return std::nullopt;
  // HTTP/2 responses carry no reason phrase; the standard one stands in for it.
  std::string phrase = reason.empty() ? canonical_reason_phrase(status) : reason;
  std::string text = std::string(kind) + " (" + std::to_string(status);
  if (!phrase.empty()) text += " " + phrase;
  return text + ") for url (" + url + ")";
}

}  // namespace quillmere
