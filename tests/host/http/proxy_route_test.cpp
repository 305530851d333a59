/*
 * Checks the proxy helpers: matching a host against a bypass list, turning a typed proxy address
 * into the form handed to curl, and reading the proxy setting back from the settings document,
 * where anything malformed falls back to the default.
 */
#include "host/http/proxy_route.hpp"

#include <gtest/gtest.h>

#include "host/platform/system_proxy.hpp"
#include "host/settings/proxy_setting.hpp"

namespace quillmere {
namespace {

TEST(ProxyRoute, BypassListsReadAsWindowsAndNoProxyWriteThem) {
  struct Case {
    const char* host;
    const char* rules;
    bool bypassed;
  };
  // "<local>" matches only hosts without a dot; "*.x" matches names below x but not x itself; a
  // bare or dot-led "x" matches x and names ending in ".x", never "badx". Entries may be split by
  // semicolons, commas or whitespace, and matching ignores case and IPv6 brackets.
  const Case cases[] = {
      {"intranet", "<local>", true},
      {"intranet.corp", "<local>", false},
      {"INTRANET", "<LOCAL>", true},
      {"dl.example.org", "*.example.org", true},
      {"example.org", "*.example.org", false},
      {"dl.example.org", "example.org", true},
      {"badexample.org", "example.org", false},
      {"dl.example.org", ".example.org", true},
      {"example.org", ".example.org", true},
      {"10.0.3.4", "10.0.*", true},
      {"10.1.3.4", "10.0.*", false},
      {"a.test", "one.test; *.other.test;a.test", true},
      {"b.test", "one.test, two.test\tb.test", true},
      {"b.test", "one.test,,two.test", false},
      {"anything.at.all", "*", true},
      {"Dl.Example.ORG", "dl.example.org", true},
      {"::1", "::1", true},
      {"[::1]", "::1", true},
      {"github.com", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(host_is_bypassed(c.host, c.rules), c.bypassed) << c.host << " in " << c.rules;
}

TEST(ProxyRoute, ProxyTextsBecomeCurlsOrNothing) {
  EXPECT_EQ(proxy_address("proxy.corp:8080"), "http://proxy.corp:8080");
  EXPECT_EQ(proxy_address("HTTP://proxy.corp:3128/"), "http://proxy.corp:3128");
  EXPECT_EQ(proxy_address("[::1]:8080"), "http://[::1]:8080");
  // Each refused text lacks a host or port, has a port above 65535, names a scheme other than
  // http, or carries credentials or a path.
  for (const char* refused : {"proxy.corp", "proxy.corp:", ":8080", "proxy.corp:99999", "socks5://proxy.corp:1080",
                              "user:pw@proxy.corp:8080", "proxy.corp:8080/path"})
    EXPECT_EQ(proxy_address(refused), std::nullopt) << refused;
}

TEST(ProxySetting, TheFileReadsBackWhatWasWrittenAndAWrongValueAsTheDefault) {
  ProxySetting manual{ProxyMode::Manual, "proxy.corp:8080"};
  Json written = Json::parse(to_compact_json(proxy_setting_to_json(manual)));
  EXPECT_EQ(proxy_setting_from_document(Json{{"proxy", written}}), manual);
  EXPECT_EQ(proxy_setting_from_document(Json{{"proxy", {{"mode", "none"}}}}).mode, ProxyMode::None);
  // An address without a port, a numeric mode, a setting or document that is not an object, and a
  // missing key each give the whole default setting.
  for (const char* text : {R"({"proxy": {"mode": "manual", "address": "no-port"}})", R"({"proxy": {"mode": 3}})",
                           R"({"proxy": "system"})", R"([])", R"({})"})
    EXPECT_EQ(proxy_setting_from_document(Json::parse(text)), ProxySetting{}) << text;
}

// Windows' curl must offer the user's own sign-in to a proxy (SSPI with NTLM and SPNEGO).
TEST(ProxyRoute, ThisCurlCanSignInToAProxyAsTheUser) { EXPECT_TRUE(platform::proxy_sign_in_available()); }

}  // namespace
}  // namespace quillmere
