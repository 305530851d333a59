/*
 * Picks the proxy for one address from the user's setting, read fresh from proxy_choice on each
 * call, and applies it to a handle; the platform's proxy sign-in is added only when a proxy is
 * used.
 */
#include "host/http/request_route.hpp"

#include "host/platform/system_proxy.hpp"

namespace quillmere {

ProxyRoute request_route(const HttpOptions& options, const Url& url) {
  // Without a proxy_choice object, a default-constructed setting is used.
  ProxySetting setting = options.proxy_choice ? options.proxy_choice->get() : ProxySetting{};
  switch (setting.mode) {
    case ProxyMode::None: return {};
    case ProxyMode::Manual: return {"http://" + setting.address};
    case ProxyMode::System: break;
  }
  return platform::system_proxy_for(url);
}

CURLcode apply_request_route(CURL* handle, const HttpOptions& options, const Url& url) {
  ProxyRoute route = request_route(options, url);
  if (CURLcode code = apply_proxy_route(handle, route); code != CURLE_OK) return code;
  return route.proxy ? platform::apply_proxy_sign_in(handle) : CURLE_OK;
}

}  // namespace quillmere
