// Reading catalog signatures' parts: the key member of the configuration, the expiry's time form,
// and the publisher's key the built configuration carries.
#include "catalog/catalog_signature.hpp"

#include <gtest/gtest.h>

#include "catalog/minisign.hpp"
#include "host/assets/asset_lookup.hpp"
#include "host/assets/embedded_assets.hpp"
#include "host/config/app_config.hpp"

namespace quillmere {
namespace {

using namespace std::chrono;
// The publisher's key the embedded configuration is expected to carry; the later tests also use it
// as a well-formed key line.
const char* kKey = "RWQi2LP9rBoyOUCButQ8hNKDQi2zS8F1tlsQIxx0KlnVb2gua4UurS4g";

// A missing or null member gives an empty list, and a string or an array of one or two strings
// gives those keys. An empty array, three keys, a non-string item or a number make
// parse_app_config fail as a whole.
TEST(CatalogSignature, TheKeyMemberIsOneKeyOrAListOfOneOrTwo) {
  struct Case {
    std::string member;
    std::optional<std::vector<std::string>> keys;  // nothing: the file is unusable as a whole
  };
  const Case cases[] = {
      {"", std::vector<std::string>{}},
      {R"(,"catalogPublicKey":null)", std::vector<std::string>{}},
      {R"(,"catalogPublicKey":"k1")", std::vector<std::string>{"k1"}},
      {R"(,"catalogPublicKey":["k1","k2"])", std::vector<std::string>{"k1", "k2"}},
      {R"(,"catalogPublicKey":[])", std::nullopt},
      {R"(,"catalogPublicKey":["k1","k2","k3"])", std::nullopt},
      {R"(,"catalogPublicKey":["k1",2])", std::nullopt},
      {R"(,"catalogPublicKey":7)", std::nullopt},
  };
  for (const auto& c : cases) {
    // Every member text starts with a comma, so an empty one leaves a valid object holding only
    // mode and siteUrl.
    auto config = parse_app_config(R"({"mode":"database","siteUrl":"https://s/")" + c.member + "}");
    ASSERT_EQ(config.has_value(), c.keys.has_value()) << c.member;
    if (config) {
      EXPECT_EQ(config->catalog_public_keys, *c.keys) << c.member;
    }
  }
}

// The accepted forms all denote the same instant. Lower-case t and z are allowed and fractional
// seconds are dropped. Offsets are subtracted: 02:00 at +02:00 and 23:30 of the previous day at
// -00:30 are both midnight UTC. A date alone, a missing zone, an impossible day, hour 24, a dot
// with no digits, and a signed year are all refused.
TEST(CatalogSignature, ExpiryTimesAreReadAsUtc) {
  const sys_seconds new_year = sys_days(2027y / January / 10);
  struct Case {
    const char* text;
    std::optional<sys_seconds> time;
  };
  const Case cases[] = {
      {"2027-01-10T00:00:00Z", new_year},
      {"2027-01-10t00:00:00.250z", new_year},
      {"2027-01-10T02:00:00+02:00", new_year},
      {"2027-01-09T23:30:00-00:30", new_year},
      {"2027-01-10", std::nullopt},
      {"2027-01-10T00:00:00", std::nullopt},       // no zone
      {"2027-02-30T00:00:00Z", std::nullopt},      // no such day
      {"2027-01-10T24:00:00Z", std::nullopt},
      {"2027-01-10T00:00:00.Z", std::nullopt},
      {"+027-01-10T00:00:00Z", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_utc_time(c.text), c.time) << c.text;
  // Formatting writes whole seconds with an upper-case T and Z.
  EXPECT_EQ(format_utc_time(new_year + hours(13) + minutes(5) + seconds(9)), "2027-01-10T13:05:09Z");
}

// Reads app-config.json the way it is served from the embedded assets, so the check covers the
// configuration the program is actually built with.
TEST(CatalogSignature, TheBuiltConfigurationCarriesThePublishersKey) {
  const auto& assets = embedded_assets();
  ASSERT_TRUE(assets) << assets.error();
  auto file = serve_asset(*assets, "/app-config.json");
  ASSERT_TRUE(file) << file.error();
  auto config = parse_app_config(file->body);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->catalog_public_keys, std::vector<std::string>{kKey});
  EXPECT_TRUE(parse_minisign_key(kKey));
}

// A key cut to 40 characters, one with two extra characters, and one whose leading characters
// differ are all refused; only the exact key line form parses.
TEST(CatalogSignature, OnlyMinisignKeyLinesAreKeys) {
  EXPECT_FALSE(parse_minisign_key(""));
  EXPECT_FALSE(parse_minisign_key(std::string(kKey).substr(0, 40)));
  EXPECT_FALSE(parse_minisign_key(std::string(kKey) + "AA"));
  EXPECT_FALSE(parse_minisign_key("RUQi2LP9rBoyOUCButQ8hNKDQi2zS8F1tlsQIxx0KlnVb2gua4UurS4g"));  // not "Ed"
}

}  // namespace
}  // namespace quillmere
