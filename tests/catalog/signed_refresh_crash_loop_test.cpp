// The host killed at random moments while it refreshes a signed catalog. After every restart the
// catalog in use is the refreshed snapshot exactly when its kept signature is that snapshot's,
// and the installed one otherwise: no kill leaves a snapshot taken under another's signature.
// Set QUILLMERE_CRASH_SEED to replay a run.
#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <thread>

#include "tests/catalog/signing_keys.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/headless_host.hpp"
#include "tests/support/scripted_server.hpp"
#include "tests/support/test_authority.hpp"

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::HeadlessHost;

constexpr int kKills = 30;
const char* kCatalogHost = "catalog.quillmere.test";

struct SignedRefreshCrashLoopTest : ::testing::Test {
  testing::TempFolder folder;
  testing::HeadlessFolders folders{folder / "resources", folder / "data", {}};
  testing::SigningKey key = testing::make_signing_key(folder, "a");
  std::vector<std::string> bodies;  // index: version - 1
  std::unique_ptr<testing::ScriptedHttpsServer> server;

  void SetUp() override {
    json routes = json::object();
    for (int version = 1; version <= kKills + 1; ++version) {
      // Large enough that writing and flushing it takes a while, so kills land between the renames.
      bodies.push_back(testing::catalog_body("app-v" + std::to_string(version), 600'000));
      std::string path = "/v" + std::to_string(version) + "/catalog.json";
      routes[path] = {{"status", 200}, {"body", bodies.back()}};
      routes[path + ".minisig"] = {
          {"status", 200},
          {"body", testing::sign_catalog(folder, key, bodies.back(), version, "2099-01-01T00:00:00Z")}};
    }
    server = std::make_unique<testing::ScriptedHttpsServer>(routes);
    testing::write_text(folders.resources / "catalog.json", testing::catalog_body("app-installed"));
  }
  void configure(int version) {
    json config{{"mode", "database"},
                {"siteUrl", "https://catalog.quillmere.test/quillmere/"},
                {"databaseUrl", std::string("https://") + kCatalogHost + "/v" + std::to_string(version) + "/catalog.json"},
                {"catalogPublicKey", key.public_line}};
    testing::write_text(folders.resources / "app-config.json", config.dump());
  }
  std::unique_ptr<HeadlessHost> start_host() {
    return std::make_unique<HeadlessHost>(
        folders, std::vector<std::string>{"--ca-file", testing::host_path(testing::test_authority().ca_file),
                                          "--connect-to", server->connect_to(kCatalogHost), "--connect-to",
                                          server->connect_to("dl.quillmere.test")});
  }

  // The catalog the kept files call for: the snapshot when the kept signature names its body.
  std::string expected_catalog() {
    fs::path snapshot = folders.data / "catalog.json", signature = folders.data / "catalog.json.minisig";
    if (!fs::exists(snapshot) || !fs::exists(signature)) return "app-installed";
    std::string text = testing::read_text(signature);
    auto at = text.find("version=");
    if (at == std::string::npos) return "app-installed";
    int version = std::stoi(text.substr(at + 8));
    return testing::read_text(snapshot) == bodies[version - 1] ? "app-v" + std::to_string(version) : "app-installed";
  }
};

TEST_F(SignedRefreshCrashLoopTest, NoKillLeavesASnapshotTakenUnderAnotherSignature) {
  const char* given = std::getenv("QUILLMERE_CRASH_SEED");
  unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
  std::cout << "signed refresh crash loop: seed " << seed << " (QUILLMERE_CRASH_SEED=" << seed << " replays it)"
            << std::endl;
  std::mt19937 random(seed);

  // Kills spread over one refresh's length, measured first, so some land between the renames.
  configure(1);
  std::chrono::microseconds span;
  {
    auto host = start_host();
    auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(host->call("refresh_catalog")["ok"], "updated");
    span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  }
  fs::remove_all(folders.data);
  std::cout << "signed refresh crash loop: one refresh takes " << span.count() / 1000 << " ms" << std::endl;

  int between = 0;  // restarts that found a new snapshot under the old signature
  for (int kill = 0; kill < kKills && !HasFatalFailure(); ++kill) {
    SCOPED_TRACE("after kill " + std::to_string(kill));
    auto host = start_host();
    std::string expected = expected_catalog();
    if (expected == "app-installed" && fs::exists(folders.data / "catalog.json.minisig")) ++between;
    EXPECT_TRUE(testing::serves_catalog(*host, expected)) << expected;
    // The catalogs a kill could have left half in place: the one before and the one fetched.
    for (std::string id : {std::string("app-installed"), "app-v" + std::to_string(kill), "app-v" + std::to_string(kill + 1)})
      if (id != expected) {
        EXPECT_FALSE(testing::serves_catalog(*host, id)) << id;
      }
    configure(kill + 1);
    host->send("refresh_catalog");
    // The renames come at the end of a refresh: most kills fall in its second half.
    auto lead = span.count() / 2;
    std::this_thread::sleep_for(std::chrono::microseconds(lead + random() % static_cast<unsigned>(span.count() * 3 / 4 + 1)));
    host->process().kill();
  }
  std::cout << "signed refresh crash loop: " << kKills << " kills, " << between
            << " restarts between the two renames" << std::endl;

  configure(kKills + 1);
  auto host = start_host();
  EXPECT_EQ(host->call("refresh_catalog")["ok"], "updated");
  EXPECT_TRUE(testing::serves_catalog(*host, "app-v" + std::to_string(kKills + 1)));
}

}  // namespace
}  // namespace quillmere
