#include "host/platform/system_proxy.hpp"

#include <windows.h>
#include <winhttp.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "host/platform/wide_text.hpp"

namespace quillmere::platform {

namespace {

// A PAC answer or a changed setting reaches new requests within this long.
constexpr auto kCacheFor = std::chrono::minutes(3);

struct GlobalText {
  void operator()(wchar_t* text) const {
    if (text) GlobalFree(text);
  }
};
using WinHttpText = std::unique_ptr<wchar_t, GlobalText>;

struct InternetCloser {
  void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetCloser>;

std::string text_of(const WinHttpText& text) { return text ? utf8_from_wide(text.get()) : std::string(); }

struct UserSettings {
  bool auto_detect = false;
  std::string config_url;  // the PAC address
  std::string proxy;       // "host:port" or "http=host:port;https=host:port"
  std::string bypass;      // "<local>;*.corp;10.*"
};

UserSettings read_user_settings() {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) return {};
  WinHttpText config_url(config.lpszAutoConfigUrl), proxy(config.lpszProxy), bypass(config.lpszProxyBypass);
  return {config.fAutoDetect != FALSE, text_of(config_url), text_of(proxy), text_of(bypass)};
}

// The entry of a proxy list for `scheme`: "http=a:80;https=b:443" gives b:443 for https; a
// plain "a:80" serves every scheme; the first usable entry wins.
std::optional<std::string> proxy_for_scheme(std::string_view list, std::string_view scheme) {
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find_first_of("; \t", start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view entry = list.substr(start, end - start);
    start = end + 1;
    if (entry.empty()) continue;
    if (size_t equals = entry.find('='); equals != std::string_view::npos) {
      if (entry.substr(0, equals) != scheme) continue;
      entry.remove_prefix(equals + 1);
    }
    if (auto address = proxy_address(entry)) return address;
  }
  return std::nullopt;
}

// Automatic detection (WPAD) or the PAC address, run by WinHTTP; nothing when it gives no answer.
std::optional<ProxyRoute> automatic_route(const UserSettings& settings, const Url& url) {
  InternetHandle session(WinHttpOpen(L"Quillmere", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                     WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return std::nullopt;
  std::wstring config_url = wide_from_utf8(settings.config_url);
  WINHTTP_AUTOPROXY_OPTIONS options{};
  if (!settings.config_url.empty()) {
    options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = config_url.c_str();
  } else {
    options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
    options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  }
  options.fAutoLogonIfChallenged = TRUE;
  std::wstring address = wide_from_utf8(url.href());
  WINHTTP_PROXY_INFO info{};
  if (!WinHttpGetProxyForUrl(session.get(), address.c_str(), &options, &info)) return std::nullopt;
  WinHttpText proxy(info.lpszProxy), bypass(info.lpszProxyBypass);
  if (info.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY || !proxy) return ProxyRoute{};
  // "PROXY a:80; PROXY b:80; DIRECT" arrives as "a:80;b:80": the first is taken.
  return ProxyRoute{proxy_for_scheme(text_of(proxy), url.scheme())};
}

ProxyRoute resolve(const Url& url) {
  UserSettings settings = read_user_settings();
  if (settings.auto_detect || !settings.config_url.empty())
    if (auto route = automatic_route(settings, url)) return *route;
  // As the system does: without an automatic answer the static proxy and its bypass list apply.
  if (settings.proxy.empty() || host_is_bypassed(url.hostname(), settings.bypass)) return {};
  return {proxy_for_scheme(settings.proxy, url.scheme())};
}

struct Cached {
  ProxyRoute route;
  std::chrono::steady_clock::time_point until;
};
std::mutex cache_lock;  // guards `cache`; never held while the system is asked
std::map<std::string, Cached> cache;

}  // namespace

ProxyRoute system_proxy_for(const Url& url) {
  std::string key = url.scheme() + "://" + url.hostname();
  auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard guard(cache_lock);
    if (auto found = cache.find(key); found != cache.end() && found->second.until > now) return found->second.route;
  }
  ProxyRoute route = resolve(url);
  std::lock_guard guard(cache_lock);
  cache[key] = {route, now + kCacheFor};
  return route;
}

CURLcode apply_proxy_sign_in(CURL* handle) {
  // The logged-on user's credentials through SSPI: an empty name and password ask curl for them.
  if (CURLcode code = curl_easy_setopt(handle, CURLOPT_PROXYAUTH, CURLAUTH_NEGOTIATE | CURLAUTH_NTLM); code != CURLE_OK)
    return code;
  return curl_easy_setopt(handle, CURLOPT_PROXYUSERPWD, ":");
}

bool proxy_sign_in_available() {
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  constexpr int needed = CURL_VERSION_SSPI | CURL_VERSION_NTLM | CURL_VERSION_SPNEGO;
  return info && (info->features & needed) == needed;
}

}  // namespace quillmere::platform
