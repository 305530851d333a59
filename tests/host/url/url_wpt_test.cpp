// The web-platform-tests URL data, run against our parser: every case must pass.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "host/url/url.hpp"

namespace {

using nlohmann::json;
using quillmere::parse_url;
using quillmere::Url;

// Builds the path from the QUILLMERE_SHARED_TESTDATA folder plus "wpt-url". A missing file records
// a non-fatal failure and returns an empty array, so the calling test still runs over zero cases
// and fails only through its own later checks, such as the expected total of 891.
json load_test_data(const std::string& name) {
  std::ifstream file(std::string(QUILLMERE_SHARED_TESTDATA) + "/wpt-url/" + name);
  EXPECT_TRUE(file.good()) << "missing test data " << name;
  if (!file.good()) return json::array();
  return json::parse(file);
}

// Known cases this implementation cannot pass, each with its reason. Empty: all pass.
const std::vector<std::string> known_url_exceptions = {};
// An input listed here is still counted as not passed, but its mismatch raises no failure. Both
// lists are empty, so every mismatch fails its test.
const std::vector<std::string> known_toascii_exceptions = {};

// Matches the raw input string exactly. A case is identified only by its input, so two data cases
// with the same input and different bases would share one entry.
bool is_known(const std::vector<std::string>& list, const std::string& input) {
  return std::find(list.begin(), list.end(), input) != list.end();
}

// Describes every getter that differs from the expectation; empty when the case passes.
std::string compare_url_case(const json& test) {
  // A null base means the input is parsed on its own. A non-null base must parse itself; if it
  // does not, that is the case's problem, and the input is not parsed without it.
  std::optional<Url> base_url;
  if (!test["base"].is_null()) {
    base_url = parse_url(test["base"].get<std::string>());
    if (!base_url) return "base did not parse";
  }
  auto url = parse_url(test["input"].get<std::string>(), base_url ? &*base_url : nullptr);
  if (test.value("failure", false)) return url ? "parsed as " + url->href() + ", expected failure" : "";
  if (!url) return "failed to parse, expected " + test["href"].get<std::string>();
  std::ostringstream out;
  // A getter is compared only when the case names it. Both values are JSON-quoted, so spaces and
  // control characters show as escapes. Every mismatch of one case goes into a single message,
  // separated by "; ".
  auto check = [&](const char* name, const std::string& actual) {
    if (!test.contains(name)) return;
    auto expected = test[name].get<std::string>();
    if (actual != expected) out << name << " " << json(actual).dump() << " != " << json(expected).dump() << "; ";
  };
  check("href", url->href());
  check("origin", url->origin());
  check("protocol", url->protocol());
  check("username", url->username());
  check("password", url->password());
  check("host", url->host());
  check("hostname", url->hostname());
  check("port", url->port());
  check("pathname", url->pathname());
  check("search", url->search());
  check("hash", url->hash());
  return out.str();
}

TEST(UrlParser, PassesEveryWebPlatformTestCase) {
  json cases = load_test_data("urltestdata.json");
  int total = 0, passed = 0;
  for (const auto& test : cases) {
    // Non-object entries are skipped before counting, so total counts only real cases.
    if (!test.is_object()) continue;  // comments
    ++total;
    std::string input = test["input"].get<std::string>();
    std::string problem = compare_url_case(test);
    if (problem.empty()) {
      ++passed;
    } else if (!is_known(known_url_exceptions, input)) {
      // Prints the base with dump(), so an absent base shows as null rather than an empty string.
      ADD_FAILURE() << "input " << json(input).dump() << " base " << test["base"].dump() << ": " << problem;
    }
  }
  std::cout << "urltestdata.json: " << passed << "/" << total << " cases pass\n";
  // Fails on a changed or truncated data file even when every case it holds passes.
  EXPECT_EQ(total, 891);
}

// The web-platform-tests harness checks toascii.json through a URL's host.
TEST(UrlParser, MapsHostsToAsciiLikeTheWebPlatformTests) {
  json cases = load_test_data("toascii.json");
  int total = 0, passed = 0;
  for (const auto& test : cases) {
    if (!test.is_object()) continue;
    ++total;
    std::string input = test["input"].get<std::string>();
    // The input is parsed as the host of an https URL with path "/x". A host that swallowed part
    // of the path, or a path that moved into the host, fails the checks below.
    auto url = parse_url("https://" + input + "/x");
    std::optional<std::string> expected;
    if (!test["output"].is_null()) expected = test["output"].get<std::string>();
    std::optional<std::string> actual;
    if (url) actual = url->hostname();
    // A null output leaves expected empty, so url_ok holds only if the parse failed. A string
    // output needs hostname and host (no port, so the two match) to equal it and pathname to stay
    // "/x". When url exists but expected is empty, actual != expected ends the check before
    // *expected is read.
    bool url_ok = actual == expected && (!url || (url->host() == *expected && url->pathname() == "/x"));
    // The domain-to-ASCII step alone must agree too.
    bool direct_ok = quillmere::domain_to_ascii(input) == expected;
    if (url_ok && direct_ok) {
      ++passed;
    } else if (!is_known(known_toascii_exceptions, input)) {
      ADD_FAILURE() << "input " << json(input).dump() << ": got " << (actual ? json(*actual).dump() : "failure")
                    << " through the URL parser, expected " << test["output"].dump()
                    << (direct_ok ? "" : " (domain_to_ascii disagrees too)");
    }
  }
  // Unlike the URL test, no total count is asserted here.
  std::cout << "toascii.json: " << passed << "/" << total << " cases pass\n";
}

// The query and fragment of a URL are UTF-8 percent-encoded, whatever the page's encoding.
TEST(UrlParser, PercentEncodesQueryAndFragmentAsUtf8) {
  json cases = load_test_data("percent-encoding.json");
  for (const auto& test : cases) {
    if (!test.is_object()) continue;
    std::string input = test["input"].get<std::string>();
    // Only the "utf-8" column is read, since the query and fragment are UTF-8 whatever the
    // encoding.
    std::string expected = test["output"]["utf-8"].get<std::string>();
    auto url = parse_url("https://doesnotmatter.invalid/?" + input + "#" + input);
    // ASSERT ends the whole test at the first input that does not parse.
    ASSERT_TRUE(url) << json(input).dump();
    EXPECT_EQ(url->search(), "?" + expected) << json(input).dump();
    EXPECT_EQ(url->hash(), "#" + expected) << json(input).dump();
  }
}

}  // namespace
