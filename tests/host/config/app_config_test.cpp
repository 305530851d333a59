#include "host/config/app_config.hpp"

#include <gtest/gtest.h>

#include "host/config/architecture.hpp"
#include "host/config/site_url.hpp"
#include "host/platform/asset_origin.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere {
namespace {

const char* kDefaultsJson =
    R"({"mode":"html","siteUrl":"https://quillmere.app/","databaseUrl":null,"configVersion":null,"version":null,"code":null,"refreshSeconds":3600,"edition":null})";

TEST(AppConfig, ReadingRulesAcceptOrRejectTheWholeFile) {
  struct Case {
    std::string text;
    const char* expected;  // compact answer of get_app_config
  };
  const Case cases[] = {
      {R"({"mode":"database","siteUrl":"https://s/q/","databaseUrl":"https://s/d.json","configVersion":"c-1","version":"1.0.0","code":1,"refreshSeconds":60,"edition":"ostrel"})",
       R"({"mode":"database","siteUrl":"https://s/q/","databaseUrl":"https://s/d.json","configVersion":"c-1","version":"1.0.0","code":1,"refreshSeconds":60,"edition":"ostrel"})"},
      // Optional keys missing or null are absent; refreshSeconds too.
      {R"({"siteUrl":"https://s/","mode":"Database","edition":null,"theme":"dark"})",
       R"({"mode":"Database","siteUrl":"https://s/","databaseUrl":null,"configVersion":null,"version":null,"code":null,"refreshSeconds":null,"edition":null})"},
      {R"({"mode":"database"})", kDefaultsJson},                                           // siteUrl missing
      {R"({"mode":null,"siteUrl":"https://s/"})", kDefaultsJson},                          // null mode
      {R"({"mode":"database","siteUrl":"https://s/","code":-1})", kDefaultsJson},          // negative
      {R"({"mode":"database","siteUrl":"https://s/","code":1.5})", kDefaultsJson},         // fractional
      {R"({"mode":"database","siteUrl":"https://s/","code":18446744073709551616})", kDefaultsJson},  // > 64 bits
      {R"({"mode":"database","siteUrl":"https://s/","refreshSeconds":"60"})", kDefaultsJson},  // wrong type
      {R"({"mode":"database","siteUrl":"https://s/","mode":"html"})", kDefaultsJson},      // key given twice
      {R"([{"mode":"database","siteUrl":"https://s/"}])", kDefaultsJson},
      {"{\"mode\":\"database\",\"siteUrl\":\"https://s/\xff\"}", kDefaultsJson},           // not UTF-8
      {R"({"mode":"database","siteUrl":"https://s/"} x)", kDefaultsJson},
      {R"({"mode":"database","siteUrl":"https://s/"})" + std::string(1, '\0') + "x", kDefaultsJson},  // NUL
      {"", kDefaultsJson},
  };
  testing::TempFolder folder;
  AppHandle app;
  app.folders.resource_folder = folder.path();
  for (const auto& c : cases) {
    testing::write_text(folder / kAppConfigFile, c.text);
    EXPECT_EQ(to_compact_json(app_config_to_json(load_app_config(app))), c.expected) << c.text;
  }
}

TEST(AppConfig, RepeatedKeysInsideIgnoredValuesDoNotSpoilTheFile) {
  auto config = parse_app_config(R"({"mode":"database","siteUrl":"https://s/","theme":{"a":1,"a":2}})");
  ASSERT_TRUE(config);
  EXPECT_TRUE(config->is_database_mode());
}

TEST(AppConfig, MissingFileGivesTheDefaults) {
  testing::TempFolder folder;
  AppHandle app;
  app.folders.resource_folder = folder.path();
  EXPECT_EQ(to_compact_json(app_config_to_json(load_app_config(app))), kDefaultsJson);
}

TEST(SiteUrl, DatabaseModeAnswersTheSiteRootWithOneSlash) {
  AppConfig config;
  EXPECT_EQ(site_url(config), std::string(platform::kAssetHostOrigin) + "/site/");
  config.mode = "database";
  for (const char* configured : {"https://s.app/quillmere", "https://s.app/quillmere/", "https://s.app/quillmere///"}) {
    config.site_url = configured;
    EXPECT_EQ(site_url(config), "https://s.app/quillmere/") << configured;
  }
}

TEST(NormalizeArchitecture, MapsAliasesInGroupOrder) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"ARM64", "arm64"},
      {"app-aarch64-setup.exe", "arm64"},
      {"release-armv7.apk", "armeabi-v7a"},
      {"tool_x86_64.msi", "x64"},
      {"Setup-Win64.exe", "x64"},
      {"universal.dmg", std::nullopt},
      {"arm 64-bit", "x64"},
      {"x86.exe", std::nullopt},
      {"app-armv8-x64.zip", "arm64"},
      {"\xc3\x84RM64", std::nullopt},  // only ASCII letters are lowered
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(normalize_architecture(text), expected) << text;
}

}  // namespace
}  // namespace quillmere
