/*
 * Holds the small helpers each easy handle goes through: a once-only global init, an owned slist
 * that grows without leaking, and the shared options.
 */
#include "host/http/curl_handle.hpp"

#include <mutex>

#include "host/platform/tls_trust.hpp"

namespace quillmere {

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl_slist_append returns the head of the grown list. The owner releases the old pointer rather
// than freeing it, because its nodes now belong to the grown list. On failure the list is left as
// it was.
bool append_to_list(CurlListPtr& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (!grown) return false;
  list.release();
  list.reset(grown);
  return true;
}

std::string setopt_error(CURLcode code) {
  return std::string("The HTTP client could not be set up: ") + curl_easy_strerror(code);
}

Status apply_shared_options(CURL* h, const HttpOptions& options, CurlListPtr& connect_to) {
  auto set = [](CURLcode code) -> Status {
    if (code != CURLE_OK) return fail(setopt_error(code));
    return {};
  };
  // Options are applied in order, and the first failure returns, leaving the later ones unset.
  if (auto s = set(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L)); !s) return s;
  if (auto s = set(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https")); !s) return s;
  if (auto s = set(curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https")); !s) return s;
  const char* extra_ca_file = options.extra_ca_file ? options.extra_ca_file->c_str() : nullptr;
  if (auto s = set(platform::apply_tls_trust(h, extra_ca_file)); !s) return s;
  for (const auto& rule : options.connect_to)
    if (!append_to_list(connect_to, rule)) return fail(setopt_error(CURLE_OUT_OF_MEMORY));
  // CONNECT_TO is set only when there are rules; connect_to must outlive the handle's use of the
  // list.
  if (connect_to)
    if (auto s = set(curl_easy_setopt(h, CURLOPT_CONNECT_TO, connect_to.get())); !s) return s;
  return {};
}

}  // namespace quillmere
