#pragma once
// Where one request goes: straight to the server, or through a proxy. The choice is made per
// request address (a PAC script or a bypass list can send two hosts two ways) and handed to curl.
#include <curl/curl.h>

#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

struct ProxyRoute {
  std::optional<std::string> proxy;  // as curl takes it: "http://host:port"; none: direct
  bool operator==(const ProxyRoute&) const = default;
};

// True when `host` (a host name or address, without brackets or port) is listed in `rules`.
// Entries are separated by commas, semicolons or white space and compared without case:
//   "*"                 every host
//   "<local>"           a host name without a dot (Windows' bypass list)
//   "*.example.org"     any host below example.org; "10.0.*" any host the glob matches
//   ".example.org" or "example.org"  example.org and any host below it (no_proxy's reading)
bool host_is_bypassed(std::string_view host, std::string_view rules);

// "host:port", "http://host:port" or "http://host:port/" as curl's proxy text; nothing for a
// text curl would read otherwise (no host, no port, another scheme, a path, user information).
std::optional<std::string> proxy_address(std::string_view text);

// Applies the route to a handle: the proxy, or none at all (curl then ignores the environment).
CURLcode apply_proxy_route(CURL* handle, const ProxyRoute& route);

}  // namespace quillmere
