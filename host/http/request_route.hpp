#pragma once
// The route of one request: the user's proxy choice from Settings, and for "the system's" the
// platform's answer for that address. Every HTTPS client of the host asks here, for each
// address it requests (transfers and their redirects, the catalog refresh and its signature).
#include <curl/curl.h>

#include "host/http/http_options.hpp"
#include "host/http/proxy_route.hpp"
#include "host/url/url.hpp"

namespace quillmere {

// May run a PAC script on the system's first answer for a host: not on the window's thread.
ProxyRoute request_route(const HttpOptions& options, const Url& url);

// The route, and for a proxy the system's sign-in; the first failing setopt's code.
CURLcode apply_request_route(CURL* handle, const HttpOptions& options, const Url& url);

}  // namespace quillmere
