// The catalog site's architecture filter against the host's own package choice, over the
// shipped catalog: a Windows listing is shown as downloadable on a machine exactly when the
// host selects a package for that machine's architecture and the package passes its checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "downloads/package_selection.hpp"
#include "host/json/json.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/file_helpers.hpp"

namespace quillmere {
namespace {

const std::filesystem::path kSource = QUILLMERE_SOURCE_DIR;

// Prints "<id> <architecture> shown|hidden" per listing as the English grid decides it with
// the Windows platform filter on.
const char* kSiteDecisions = R"js(
import { readFileSync } from 'node:fs';
const [source, catalogPath] = process.argv.slice(1);
const { gridListing, passesCatalogFilters, isAndroidOnlyFor, ARCHITECTURES } = await import(`${source}/frontend/site/lib/catalog-filters.js`);
for (const product of JSON.parse(readFileSync(catalogPath, 'utf8'))) {
  const listing = gridListing(product, 'en');
  for (const architecture of ARCHITECTURES) {
    const shown = passesCatalogFilters(listing, { platform: 'windows' }, architecture) && !isAndroidOnlyFor(listing, 'windows', architecture);
    console.log(`${product.id} ${architecture} ${shown ? 'shown' : 'hidden'}`);
  }
}
)js";

// Review and membership are not the filter's business: previews stay visible and say so.
bool host_downloads(const Json& entry, const std::string& architecture) {
  auto package = select_package(entry, "windows", architecture);
  if (!package) return false;
  auto url_text = string_member(**package, "url");
  auto url = url_text ? parse_url(*url_text) : std::nullopt;
  return url && check_package_source(**package, *url).has_value();
}

std::map<std::string, std::string> site_decisions(const std::filesystem::path& catalog) {
  testing::ChildProcess node({"node", "--input-type=module", "-e", kSiteDecisions, "--", kSource.string(), catalog.string()});
  std::map<std::string, std::string> decisions;
  while (auto line = node.read_line()) {
    auto last = line->rfind(' ');
    decisions[line->substr(0, last)] = line->substr(last + 1);
  }
  EXPECT_EQ(node.wait(), 0) << node.read_all_stderr();
  return decisions;
}

TEST(SiteArchitectureFilter, ShowsExactlyTheListingsTheHostDownloadsForEachArchitecture) {
  auto catalog_path = kSource / "resources/catalog.json";
  auto catalog = parse_json(testing::read_text(catalog_path));
  ASSERT_TRUE(catalog && catalog->is_array());
  auto site = site_decisions(catalog_path);
  int compared = 0;
  for (const auto& entry : *catalog) {
    auto id = string_member(entry, "id");
    ASSERT_TRUE(id);
    for (const std::string architecture : {"x64", "arm64"}) {
      std::string key = *id + " " + architecture;
      ASSERT_TRUE(site.contains(key)) << key;
      EXPECT_EQ(site[key], host_downloads(entry, architecture) ? "shown" : "hidden") << key;
      ++compared;
    }
  }
  EXPECT_EQ(compared, static_cast<int>(site.size()));
}

}  // namespace
}  // namespace quillmere
