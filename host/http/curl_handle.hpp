#pragma once
// An owned curl easy handle set up with the host's shared settings (trust anchors, connect-to).
#include <curl/curl.h>

#include <memory>
#include <string>

#include "host/http/http_options.hpp"

namespace quillmere {

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlPtr = std::unique_ptr<CURL, CurlDeleter>;
using CurlListPtr = std::unique_ptr<curl_slist, CurlListDeleter>;

struct CurlRequest {
  CurlPtr handle;
  CurlListPtr connect_to;
  char error_buffer[CURL_ERROR_SIZE] = {};

  // The failure text for a result code: curl's detailed message when it wrote one.
  std::string error_text(CURLcode code) const;
};

// A new easy handle for `url`, HTTPS only, with the options applied. Null when curl cannot
// allocate one.
std::unique_ptr<CurlRequest> make_curl_request(const std::string& url, const HttpOptions& options);

}  // namespace quillmere
