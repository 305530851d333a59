#include "host/http/proxy_route.hpp"

#include <charconv>
#include <vector>

#include "host/text/ascii_case.hpp"

namespace quillmere {

namespace {

bool rule_matches(std::string_view rule, std::string_view host) {
  if (rule == "*") return true;
  // A host needs no dot and no colon to count as local, so an IPv6 address such as "::1" never
  // does.
  if (equals_ignoring_ascii_case(rule, "<local>")) return host.find('.') == std::string_view::npos && host.find(':') == std::string_view::npos;
  if (rule.find('*') != std::string_view::npos) return matches_ascii_wildcard(host, rule);
  // After a leading dot is dropped, the rule matches the host itself or any name ending in "."
  // plus the rule: "example.org" matches "a.example.org" but not "badexample.org". A rule of just
  // "." matches nothing.
  if (rule.front() == '.') rule.remove_prefix(1);
  if (rule.empty()) return false;
  if (equals_ignoring_ascii_case(rule, host)) return true;
  return host.size() > rule.size() && host[host.size() - rule.size() - 1] == '.' &&
         equals_ignoring_ascii_case(host.substr(host.size() - rule.size()), rule);
}

}  // namespace

bool host_is_bypassed(std::string_view host, std::string_view rules) {
  // Bracketed IPv6 hosts are unwrapped, so "[::1]" is compared as "::1".
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  size_t start = 0;
  while (start < rules.size()) {
    size_t end = rules.find_first_of(",; \t\r\n", start);
    if (end == std::string_view::npos) end = rules.size();
    std::string_view rule = rules.substr(start, end - start);
    // Adjacent separators produce empty entries, which are skipped.
    if (!rule.empty() && rule_matches(rule, host)) return true;
    start = end + 1;
  }
  return false;
}

std::optional<std::string> proxy_address(std::string_view text) {
  if (text.size() > 7 && equals_ignoring_ascii_case(text.substr(0, 7), "http://")) text.remove_prefix(7);
  if (!text.empty() && text.back() == '/') text.remove_suffix(1);
  // The last colon splits host from port, so "[::1]:3128" keeps its bracketed host.
  size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view host = text.substr(0, colon), port = text.substr(colon + 1);
  for (char c : host)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
          c == '[' || c == ']' || c == ':'))
      return std::nullopt;
  unsigned number = 0;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
  if (port.empty() || ec != std::errc() || end != port.data() + port.size() || number == 0 || number > 65535)
    return std::nullopt;
  return "http://" + std::string(host) + ":" + std::to_string(number);
}

CURLcode apply_proxy_route(CURL* handle, const ProxyRoute& route) {
  // An empty proxy text turns off every proxy, the environment's too, and an empty bypass list
  // keeps the environment's no_proxy out: the route is decided here.
  if (CURLcode code = curl_easy_setopt(handle, CURLOPT_NOPROXY, ""); code != CURLE_OK) return code;
  // The proxy's own answers to CONNECT are not the server's response head.
  if (CURLcode code = curl_easy_setopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L); code != CURLE_OK) return code;
  return curl_easy_setopt(handle, CURLOPT_PROXY, route.proxy ? route.proxy->c_str() : "");
}

}  // namespace quillmere
