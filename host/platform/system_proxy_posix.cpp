#include "host/platform/system_proxy.hpp"

#include <cstdlib>
#include <initializer_list>
#include <string>

namespace quillmere::platform {

namespace {
const char* variable(std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (const char* value = std::getenv(name); value && *value) return value;
  return nullptr;
}
}  // namespace

ProxyRoute system_proxy_for(const Url& url) {
  // HTTP_PROXY in capitals is left out, as curl does: a CGI script's request could set it.
  const char* proxy = url.scheme() == "https" ? variable({"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
                                              : variable({"http_proxy", "all_proxy", "ALL_PROXY"});
  if (!proxy) return {};
  if (const char* bypass = variable({"no_proxy", "NO_PROXY"}); bypass && host_is_bypassed(url.hostname(), bypass))
    return {};
  return {std::string(proxy)};
}

CURLcode apply_proxy_sign_in(CURL*) { return CURLE_OK; }

bool proxy_sign_in_available() { return true; }

}  // namespace quillmere::platform
