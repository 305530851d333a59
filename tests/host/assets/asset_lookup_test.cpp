// The asset host's path lookup, over a small key set and over the set embedded in the program.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/assets/asset_lookup.hpp"
#include "host/assets/embedded_assets.hpp"
#include "host/config/app_config.hpp"

namespace quillmere {
namespace {

// Keys come out with one leading slash, runs of slashes collapsed and any trailing slash dropped,
// except that an empty path becomes the shell page and "/" stays as it is. Percent escapes are
// decoded and read as UTF-8.
TEST(AssetLookup, RequestPathsTurnIntoKeys) {
  struct Case { const char* path; const char* key; };
  const Case cases[] = {
      {"", "/index.html"},
      {"/", "/"},
      {"/site/software/", "/site/software"},
      {"site//software", "/site/software"},
      {"//site///legal//terms/", "/site/legal/terms"},
      {"/site/a%20b/%C3%A9t%C3%A9", "/site/a b/\xC3\xA9t\xC3\xA9"},
      {"/site/%2Fhidden", "/site/hidden"},                   // a decoded slash separates segments
      {"/bad/%FF%C3", "/bad/\xEF\xBF\xBD\xEF\xBF\xBD"},         // invalid UTF-8: replacement characters
      {"/%zz/100%", "/%zz/100%"},                               // not an escape: kept as written
      {"/site/../index.html", "/site/../index.html"},           // no dot-segment handling, keys are exact
  };
  // Streaming the path names the failing case, since every case shares one assertion.
  for (const auto& c : cases) EXPECT_EQ(asset_key_for_path(c.path), c.key) << c.path;
}

// For "/site/apps/x" the lookup tries the key itself, then "/site/apps/x.html", which exists and
// wins over "/site/apps/x/index.html". For "/site" the first two tries miss and "/site/index.html"
// is taken.
TEST(AssetLookup, TriesThePathThenHtmlThenIndexThenTheShellPage) {
  // The transparent std::less<> comparator lets contains() take a std::string_view without
  // building a std::string.
  const std::set<std::string, std::less<>> keys = {
      "/index.html", "/site/index.html", "/site/software/index.html", "/site/legal/terms/index.html",
      "/site/open-source-notices.html", "/site/404.html", "/site/app.js", "/site/apps/x.html", "/site/apps/x/index.html"};
  auto exists = [&](std::string_view key) { return keys.contains(key); };
  struct Case { const char* target; const char* key; };
  const Case cases[] = {
      {"/site/software/?surface=desktop&platform=windows", "/site/software/index.html"},
      {"/site/legal/terms", "/site/legal/terms/index.html"},
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/site/no-such-page", "/index.html"},  // the shell page, never the site's 404 page
      {"/site/open-source-notices", "/site/open-source-notices.html"},
      {"/site/app.js#top", "/site/app.js"},
      {"/site/apps/x", "/site/apps/x.html"},   // ".html" is tried before "/index.html"
      {"/site", "/site/index.html"},
  };
  for (const auto& c : cases) {
    // request_path drops the query and fragment first, so "?surface=..." and "#top" never reach
    // the key.
    EXPECT_EQ(resolve_asset_key(request_path(c.target), exists), c.key) << c.target;
  }
  // When nothing exists, not even the shell page, the result is empty rather than a guessed key.
  EXPECT_EQ(resolve_asset_key("/anything", [](std::string_view) { return false; }), std::nullopt);
}

// serve_asset resolves a request target the same way and gives the body with a content type chosen
// by extension. The title check shows the body comes back readable.
TEST(EmbeddedAssets, ServeTheShellTheSiteAndTheBuiltFilesDecompressed) {
  const auto& assets = embedded_assets();
  // Printing error() on failure shows why the embedded blob could not be read.
  ASSERT_TRUE(assets) << assets.error();
  for (const char* key : {"/index.html", "/shell.css", "/shell.js", "/locales.js", "/host-bridge.js",
                          "/app-config.json", "/catalog.json", "/site/index.html"}) {
    EXPECT_TRUE(assets->contains(key)) << key;
  }
  auto shell = serve_asset(*assets, "/");
  ASSERT_TRUE(shell) << shell.error();
  EXPECT_EQ(shell->key, "/index.html");
  EXPECT_EQ(shell->content_type, "text/html");
  EXPECT_NE(shell->body.find("<title>Quillmere</title>"), std::string::npos);

  // The query string does not stop the directory's index page from being found.
  auto software = serve_asset(*assets, "/site/software/?surface=desktop&platform=windows");
  ASSERT_TRUE(software);
  EXPECT_EQ(software->key, "/site/software/index.html");
  // An unknown page is answered with the shell, as in the lookup test.
  EXPECT_EQ(serve_asset(*assets, "/site/no-such-page")->key, "/index.html");
  EXPECT_EQ(serve_asset(*assets, "/catalog.json")->content_type, "application/json");
  EXPECT_EQ(serve_asset(*assets, "/shell.js")->content_type, "text/javascript");
}

// Comparing the two dumps checks every serialized field at once, in order.
TEST(EmbeddedAssets, CarryTheConfigurationAsBuiltNotTheInstalledFile) {
  const auto& assets = embedded_assets();
  ASSERT_TRUE(assets) << assets.error();
  auto file = serve_asset(*assets, "/app-config.json");
  ASSERT_TRUE(file) << file.error();
  auto config = parse_app_config(file->body);
  ASSERT_TRUE(config) << file->body;
  AppConfig built;
  built.mode = "database";
  built.site_url = "https://catalog.example.org/quillmere/";
  built.database_url = "https://catalog.example.org/quillmere/data/catalog.json";
  built.config_version = "ostrel-1.0.0-1";
  built.version = "1.0.0";
  built.code = 1;
  built.refresh_seconds = 3600;
  built.edition = "ostrel";
  // The config built with the program must match these exact values.
  EXPECT_EQ(app_config_to_json(*config).dump(), app_config_to_json(built).dump());
}

// from_blob must return a failed result for each damaged blob instead of reading past its end.
TEST(EmbeddedAssets, ADamagedBlobIsAnErrorNotACrash) {
  const unsigned char no_index[] = {'Q', 'M', 'A', '1', 5, 0, 0, 0, 200};
  EXPECT_FALSE(AssetSet::from_blob(no_index));
  const unsigned char wrong_magic[] = {'X', 'X', 'X', 'X', 0, 0, 0, 0};
  EXPECT_FALSE(AssetSet::from_blob(wrong_magic));
  // One asset whose data would lie past the end of the blob.
  const unsigned char outside[] = {'Q', 'M', 'A', '1', 1, 0, 0, 0, 1, 0, 0, 0, 50, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0, '/'};
  EXPECT_FALSE(AssetSet::from_blob(outside));
}

}  // namespace
}  // namespace quillmere
