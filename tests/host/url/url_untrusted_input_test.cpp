// Input from web pages: broken UTF-8 and very long URLs must parse (or fail) quickly and safely.

#include <gtest/gtest.h>

#include <string>

#include "host/url/code_points.hpp"
#include "host/url/url.hpp"

namespace {

using quillmere::parse_url;

TEST(UrlParser, TreatsInvalidUtf8AsReplacementCharacters) {
  struct Case {
    std::string input;
    std::string href;  // empty: must fail
  };
  const Case cases[] = {
      {"https://h/\xFF", "https://h/%EF%BF%BD"},
      {"https://h/?\xC3", "https://h/?%EF%BF%BD"},
      {"https://h/#\xE2\x82", "https://h/#%EF%BF%BD"},                  // truncated sequence: one U+FFFD
      {"https://h/\xE2\x82x", "https://h/%EF%BF%BDx"},                  // cut short by an ASCII byte
      {"https://h/\xED\xA0\x80", "https://h/%EF%BF%BD%EF%BF%BD%EF%BF%BD"},  // encoded surrogate
      {"https://h/\xC0\xAF", "https://h/%EF%BF%BD%EF%BF%BD"},            // overlong "/" is no slash
      {"https://u\xF5@h/", "https://u%EF%BF%BD@h/"},
      {"foo:\x80", "foo:%EF%BF%BD"},
      {"foo://\x80/", "foo://%EF%BF%BD/"},
      {"https://\xFF/", ""},  // U+FFFD is not allowed in a domain
      {"https://a\xC3.com/", ""},
  };
  for (const auto& c : cases) {
    auto url = parse_url(c.input);
    if (c.href.empty()) {
      EXPECT_FALSE(url) << c.input;
    } else {
      ASSERT_TRUE(url) << c.input;
      EXPECT_EQ(url->href(), c.href);
    }
  }
}

TEST(UrlParser, ParsesMegabyteInputsWithoutDeepRecursion) {
  std::string dot_segments = "https://h/";
  for (int i = 0; i < 1'000'000; ++i) dot_segments += "../";
  auto url = parse_url(dot_segments + "end");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->href(), "https://h/end");

  std::string segments = "https://h";
  for (int i = 0; i < 500'000; ++i) segments += "/a";
  url = parse_url(segments);
  ASSERT_TRUE(url);
  EXPECT_EQ(url->pathname().size(), 1'000'000u);

  EXPECT_FALSE(parse_url("http://[" + std::string(1'000'000, ':') + "]/"));
  EXPECT_FALSE(parse_url("http://h:" + std::string(1'000'000, '9') + "/"));
  EXPECT_TRUE(parse_url("http://h:" + std::string(1'000'000, '0') + "80/"));
  EXPECT_FALSE(parse_url("http://0x" + std::string(1'000'000, 'f') + "/"));

  std::string junk;
  for (int i = 0; i < 1'000'000; ++i) junk.push_back(static_cast<char>(0x80 + i % 128));
  EXPECT_TRUE(parse_url("https://h/" + junk + "?" + junk + "#" + junk));
  EXPECT_FALSE(parse_url("https://" + junk + "/"));
}

TEST(UrlParser, RoundTripsLongInternationalLabelsThroughPunycode) {
  // 20,000 distinct ideographs: the label's Punycode must come back to the same label.
  std::string label;
  for (char32_t c = 0x4E00; c < 0x4E00 + 20'000; ++c) quillmere::append_utf8(label, c);
  auto ascii = quillmere::domain_to_ascii(label);
  ASSERT_TRUE(ascii);
  ASSERT_EQ(ascii->rfind("xn--", 0), 0u);
  // A non-ASCII sibling label makes the host parser decode and check the "xn--" label.
  auto url = parse_url("https://\xC3\xA9." + *ascii + "/");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->hostname(), "xn--9ca." + *ascii);
}

}  // namespace
