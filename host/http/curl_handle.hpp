#pragma once
// Owners for curl's handles, and the one place that applies the host's shared client settings
// (trust anchors, connect-to) to an easy handle.
#include <curl/curl.h>

#include <memory>
#include <string>

#include "host/http/http_options.hpp"
#include "host/result.hpp"

namespace quillmere {

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlMultiDeleter {
  void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
using CurlPtr = std::unique_ptr<CURL, CurlDeleter>;
using CurlListPtr = std::unique_ptr<curl_slist, CurlListDeleter>;
using CurlMultiPtr = std::unique_ptr<CURLM, CurlMultiDeleter>;

// curl_global_init, once per process, before any handle is made.
void init_curl_once();

// Appends one line to an owned list; false when curl cannot allocate.
bool append_to_list(CurlListPtr& list, const std::string& line);

// A setopt failure as the sentence a request fails with.
std::string setopt_error(CURLcode code);

// Applies the shared settings: HTTPS only, no signals, the extra trust anchors and the
// connect-to rules (kept alive in `connect_to`).
Status apply_shared_options(CURL* handle, const HttpOptions& options, CurlListPtr& connect_to);

}  // namespace quillmere
