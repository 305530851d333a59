// The accessors the host's own code uses beside the URL API getters.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/url/url.hpp"

namespace {

TEST(Url, ReportsPortsSchemesAndCredentials) {
  // port_number is empty when no port was given or it equals the scheme's default; port_or_default
  // falls back to that default only for special schemes that have one.
  struct Case {
    const char* input;
    std::optional<uint16_t> port_number;
    std::optional<uint16_t> port_or_default;
    bool special;
    bool credentials;
  };
  // Port 0 is kept as given, a password with an empty user still counts as credentials, and file
  // and mailto have no port at all.
  const Case cases[] = {
      {"https://example.com/", std::nullopt, 443, true, false},
      {"HTTPS://example.com:443/", std::nullopt, 443, true, false},  // default port is dropped
      {"https://example.com:8443/", 8443, 8443, true, false},
      {"http://user:pass@h:8080/", 8080, 8080, true, true},
      {"http://:pass@h/", std::nullopt, 80, true, true},
      {"ws://h/", std::nullopt, 80, true, false},
      {"wss://h:0/", 0, 0, true, false},
      {"ftp://h/", std::nullopt, 21, true, false},
      {"file:///C:/x", std::nullopt, std::nullopt, true, false},
      {"foo://u@h:1/", 1, 1, false, true},
      {"mailto:someone@example.com", std::nullopt, std::nullopt, false, false},
  };
  for (const auto& c : cases) {
    auto url = quillmere::parse_url(c.input);
    ASSERT_TRUE(url) << c.input;
    EXPECT_EQ(url->port_number(), c.port_number) << c.input;
    EXPECT_EQ(url->port_or_default(), c.port_or_default) << c.input;
    EXPECT_EQ(url->is_special(), c.special) << c.input;
    EXPECT_EQ(url->has_credentials(), c.credentials) << c.input;
  }
  // The scheme reads back lower-cased whatever case it was written in.
  EXPECT_EQ(quillmere::parse_url("HTTPS://Example.COM/")->scheme(), "https");
}

}  // namespace

namespace {

// Strict mode adds the STD3 ASCII rules and the DNS length limits to what the parser uses.
TEST(UrlDomainToAscii, StrictModeAppliesStd3RulesAndDnsLengths) {
  // One character longer than the 63-octet DNS label limit, so strict mode refuses it.
  const std::string long_label(64, 'a');
  struct Case {
    std::string domain;
    std::optional<std::string> lenient;
    std::optional<std::string> strict;
  };
  // Lenient mode maps, lower-cases and converts to punycode; strict mode also refuses underscores,
  // empty labels, and labels with a leading or trailing hyphen or with "--" in the third and
  // fourth places, which "a-b--c" avoids.
  const Case cases[] = {
      {"EXAMPLE.com", "example.com", "example.com"},
      {"B\xC3\xBC" "cher.de", "xn--bcher-kva.de", "xn--bcher-kva.de"},
      {"a_b.example", "a_b.example", std::nullopt},
      {long_label + ".example", long_label + ".example", std::nullopt},
      {"a..b", "a..b", std::nullopt},
      {"\xE2\x91\xB4.example", "(1).example", std::nullopt},  // U+2474 maps to "(1)"
      {"-ink.example", "-ink.example", std::nullopt},  // CheckHyphens only when strict
      {"ink-.example", "ink-.example", std::nullopt},
      {"ab--cd.example", "ab--cd.example", std::nullopt},
      {"a-b--c.example", "a-b--c.example", "a-b--c.example"},
  };
  // Each domain goes through both modes, the one-argument call being the lenient one.
  for (const auto& c : cases) {
    EXPECT_EQ(quillmere::domain_to_ascii(c.domain), c.lenient) << c.domain;
    EXPECT_EQ(quillmere::domain_to_ascii(c.domain, true), c.strict) << c.domain;
  }
}

}  // namespace
