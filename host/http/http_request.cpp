/*
 * Builds and drives one curl easy handle per request. create sets the route, headers and limits,
 * and points curl's callbacks at the heap-allocated request; because the request cannot be copied
 * or moved, the pointer curl holds stays valid for the handle's life. During a transfer,
 * on_header_line fills head_ and decides when the final head is complete, and on_body_chunk passes
 * on only that response's body; a sink that returns false aborts the transfer. Afterwards,
 * error_text, failed_transiently and next_redirect read the captured head and curl's state to
 * explain a failure or find the next hop.
 */
#include "host/http/http_request.hpp"
#include "host/text/ascii_case.hpp"

#include <charconv>

#include "host/http/request_route.hpp"
#include "host/http/retry_policy.hpp"

namespace quillmere {

namespace {

// Strips spaces and tabs from the front, and also CR and LF from the back, so a raw header line
// "Name: value\r\n" yields the bare value.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

// "HTTP/1.1 404 Not Found" or "HTTP/2 200": the code and the phrase after it, if any.
void read_status_line(std::string_view line, ResponseHead& head) {
  // Cleared first so that a later status line in the same transfer starts from an empty head, and
  // no field of an earlier response carries over.
  head = ResponseHead{};
  size_t code_start = line.find(' ');
  if (code_start == std::string_view::npos) return;
  std::string_view rest = line.substr(code_start + 1);
  // At most three digits are read as the code. For "HTTP/2 200", rest is "200": status becomes
  // 200, and the reason stays empty because rest is not longer than four characters.
  std::from_chars(rest.data(), rest.data() + std::min<size_t>(rest.size(), 3), head.status);
  if (rest.size() > 4 && rest[3] == ' ') head.reason = std::string(trim(rest.substr(4)));
}

}  // namespace

bool ResponseHead::is_redirect() const {
  // A redirect status without a Location header counts as a final response, so its head and body
  // reach the sinks.
  bool code = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
  return code && location.has_value();
}

Result<std::unique_ptr<HttpRequest>> HttpRequest::create(const Url& url, const HttpOptions& shared,
                                                         const RequestSettings& settings, HeadSink on_head,
                                                         BodySink on_body) {
  // Done before the first easy handle is made.
  init_curl_once();
  std::unique_ptr<HttpRequest> request(new HttpRequest());
  request->url_ = url;
  request->url_text_ = url.href();
  request->on_head_ = std::move(on_head);
  request->on_body_ = std::move(on_body);
  request->handle_.reset(curl_easy_init());
  if (!request->handle_) return fail("The HTTP client could not be created.");
  CURL* h = request->handle_.get();
  // connect_to_ is owned by the request and handed to the shared options, so any list stored there
  // lives as long as the handle.
  if (auto applied = apply_shared_options(h, shared, request->connect_to_); !applied) return fail(applied.error());
  if (CURLcode routed = apply_request_route(h, shared, url); routed != CURLE_OK) return fail(setopt_error(routed));

  // curl adds "Accept: */*" unless told not to; everything else is listed by the caller.
  if (!append_to_list(request->headers_, "Accept:")) return fail(setopt_error(CURLE_OUT_OF_MEMORY));
  // Each header line is appended as given. curl does not copy a header list, so headers_ must stay
  // alive alongside the handle.
  for (const auto& line : settings.headers)
    if (!append_to_list(request->headers_, line)) return fail(setopt_error(CURLE_OUT_OF_MEMORY));

  auto set = [&](CURLcode code) { return code == CURLE_OK; };
  // The header and body callbacks and CURLOPT_PRIVATE all receive request.get(). The chain stops
  // at the first setopt that fails.
  bool ok = set(curl_easy_setopt(h, CURLOPT_URL, request->url_text_.c_str())) &&
            set(curl_easy_setopt(h, CURLOPT_ERRORBUFFER, request->error_buffer_)) &&
            set(curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L)) &&
            set(curl_easy_setopt(h, CURLOPT_HTTPHEADER, request->headers_.get())) &&
            set(curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &HttpRequest::on_header_line)) &&
            set(curl_easy_setopt(h, CURLOPT_HEADERDATA, request.get())) &&
            set(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &HttpRequest::on_body_chunk)) &&
            set(curl_easy_setopt(h, CURLOPT_WRITEDATA, request.get())) &&
            set(curl_easy_setopt(h, CURLOPT_PRIVATE, request.get()));
  if (ok && settings.deadline)
    ok = set(curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(1, settings.deadline->count()))));
  if (ok && settings.connect_deadline)
    ok = set(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<long long>(1, settings.connect_deadline->count()))));
  if (ok && settings.stall_limit)
    ok = set(curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L)) &&
         set(curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::max<long long>(1, settings.stall_limit->count()))));
  if (ok && settings.receive_buffer > 0) ok = set(curl_easy_setopt(h, CURLOPT_BUFFERSIZE, settings.receive_buffer));
  if (ok && settings.own_connection)
    ok = set(curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L)) && set(curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L));
  // Whichever option failed, the code reported is CURLE_UNKNOWN_OPTION.
  if (!ok) return fail(setopt_error(CURLE_UNKNOWN_OPTION));
  return request;
}

namespace {
// A proxy that still answers 407 to the tunnel after the system's sign-in was offered.
bool proxy_refused_sign_in(CURL* handle) {
  long code = 0;
  // CURLINFO_HTTP_CONNECTCODE is the proxy's answer to CONNECT, and stays 0 when no tunnel was
  // asked for.
  return curl_easy_getinfo(handle, CURLINFO_HTTP_CONNECTCODE, &code) == CURLE_OK && code == 407;
}
}  // namespace

bool HttpRequest::failed_transiently(CURLcode code) const {
  // A 407 from the proxy would come back on every try, so it overrides a code that would otherwise
  // count as transient.
  return is_transient_curl_error(code) && !proxy_refused_sign_in(handle_.get());
}

std::string HttpRequest::error_text(CURLcode code) const {
  // Checked first, because a refused sign-in explains the failure better than whatever code curl
  // ended with.
  if (proxy_refused_sign_in(handle_.get())) return kProxySignIn;
  // curl refuses a response head above its limit as if memory had run out (some versions with
  // a "Rejected ... bytes header" text, some with none): say what the server did.
  std::string_view said = error_buffer_;
  if (!head_complete_ && (code == CURLE_OUT_OF_MEMORY || said.starts_with("Rejected ") ||
                          said.starts_with("Too large response headers")))
    return kHeadersTooLarge;
  // Otherwise curl's detailed message is used; only when curl wrote none does the generic text for
  // the code apply.
  if (error_buffer_[0] != '\0') return error_buffer_;
  return curl_easy_strerror(code);
}

size_t HttpRequest::on_header_line(char* data, size_t size, size_t count, void* self) {
  auto* request = static_cast<HttpRequest*>(self);
  std::string_view line(data, size * count);
  ResponseHead& head = request->head_;
  // A status line starts another response in the same transfer, such as the final one after a 1xx,
  // so completion is reset until its blank line arrives.
  if (line.starts_with("HTTP/")) {
    read_status_line(trim(line), head);
    request->head_complete_ = false;
    return line.size();
  }
  if (trim(line).empty()) {
    if (head.status >= 100 && head.status < 200) return line.size();  // interim response
    // A blank line ends the head. A redirect's head is kept for next_redirect but not shown to
    // on_head_. Returning 0 makes curl abort the transfer.
    request->head_complete_ = true;
    if (head.is_redirect() || !request->on_head_) return line.size();
    return request->on_head_(head) ? line.size() : 0;
  }
  size_t colon = line.find(':');
  // Lines without a colon are skipped.
  if (colon == std::string_view::npos) return line.size();
  std::string_view name = line.substr(0, colon);
  std::string_view value = trim(line.substr(colon + 1));
  if (equals_ignoring_ascii_case(name, "content-length")) {
    std::uint64_t length = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
    // Only a value made wholly of digits counts: "1024" gives 1024, while "1024 bytes" or an
    // overflowing number leaves content_length unset.
    if (ec == std::errc() && end == value.data() + value.size()) head.content_length = length;
  } else if (equals_ignoring_ascii_case(name, "content-range")) {
    // Names match without regard to case, and a repeated header replaces the earlier value.
    head.content_range = std::string(value);
  } else if (equals_ignoring_ascii_case(name, "location")) {
    head.location = std::string(value);
  } else if (equals_ignoring_ascii_case(name, "retry-after")) {
    head.retry_after = std::string(value);
  }
  return line.size();
}

size_t HttpRequest::on_body_chunk(char* data, size_t size, size_t count, void* self) {
  auto* request = static_cast<HttpRequest*>(self);
  size_t length = size * count;
  // The body of a redirect is not the package; it is dropped.
  if (request->head_.is_redirect() || !request->on_body_) return length;
  // Returning fewer bytes than were received makes curl stop the transfer.
  return request->on_body_(std::string_view(data, length)) ? length : 0;
}

Result<std::optional<Url>> next_redirect(const HttpRequest& done) {
  const ResponseHead& head = done.head();
  if (!head.is_redirect()) return std::optional<Url>();
  // location is present because is_redirect requires it. A relative value such as "/v2/pkg" is
  // resolved against the request's own address.
  auto target = parse_url(*head.location, &done.url());
  if (!target) return fail("redirect location is not a valid URL");
  return std::optional<Url>(std::move(*target));
}

}  // namespace quillmere
