#pragma once
// The proxy the system's settings choose for one address. Windows: the user's Internet settings
// (a static proxy, also per scheme, its bypass list, automatic detection and a PAC address), the
// answers cached per scheme and host for a few minutes. Linux: https_proxy, http_proxy, all_proxy
// and no_proxy, as curl reads them.
#include <curl/curl.h>

#include "host/http/proxy_route.hpp"
#include "host/url/url.hpp"

namespace quillmere::platform {

// May fetch and run a PAC script on a cache miss: call it off the window's thread.
ProxyRoute system_proxy_for(const Url& url);

// What a proxy that asks for a sign-in gets: the logged-on user's own credentials where the
// system can offer them without a password (Windows: Negotiate, then NTLM, through SSPI);
// nothing elsewhere.
CURLcode apply_proxy_sign_in(CURL* handle);
// Whether this curl can give that sign-in (Windows: SSPI, NTLM and SPNEGO); true where none is given.
bool proxy_sign_in_available();

}  // namespace quillmere::platform
