// The host killed again and again at random moments while it downloads, continues, removes,
// takes requests by URL beside requests by product and records installs. After every restart
// the history and the install log parse, every "ready" record's file holds its catalog digest
// and no file belongs to two records; at the end every interrupted download continues to
// "ready". Set QUILLMERE_CRASH_SEED to replay a run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <set>
#include <thread>

#include "tests/support/file_helpers.hpp"
#include "tests/support/headless_host.hpp"
#include "tests/support/nginx_server.hpp"
#include "tests/support/package_catalog.hpp"
#include "tests/support/test_authority.hpp"

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::HeadlessHost;

// kKills is how many times the host is killed in the loop. kProducts is how many packages the
// catalog and the random actions draw from.
constexpr int kKills = 60;
constexpr int kProducts = 4;

// There are four catalog packages of different sizes, served at a limited rate so kills often land
// mid-transfer. digests and urls are indexed alike, so urls[i] belongs to "app" + i.
struct CrashLoopTest : ::testing::Test {
  testing::TempFolder folder;
  testing::HeadlessFolders folders{folder / "resources", folder / "data", folder / "tmp"};
  std::unique_ptr<testing::NginxServer> nginx;
  std::map<std::string, std::string> digests;  // product id -> SHA-256 of its package
  std::vector<std::string> urls;

  void SetUp() override {
    json catalog = json::array();
    for (int i = 0; i < kProducts; ++i) {
      std::string id = "app" + std::to_string(i);
      // Sizes are 700,000 + 300,000 * i, giving 700,000, 1,000,000, 1,300,000 and 1,600,000 bytes.
      std::string body = testing::package_bytes(700'000 + 300'000 * i, 20 + i);
      testing::write_text(folder / "www" / "slow" / (id + ".exe"), body);
      digests[id] = testing::sha256_hex(body);
      urls.push_back("https://dl.quillmere.test/slow/" + id + ".exe");
      catalog.push_back(testing::catalog_entry(id, testing::package(urls.back(), digests[id])));
    }
    // limit_rate 2m keeps even the largest package in transfer for most of a second, within reach
    // of the random kill delays.
    nginx = std::make_unique<testing::NginxServer>(folder / "www", "location /slow/ { limit_rate 2m; }");
    testing::write_text(folders.resources / "catalog.json", catalog.dump());
    // Every record_install action names this folder as its install location.
    fs::create_directories(folder / "installed");
  }
  std::unique_ptr<HeadlessHost> start_host() {
    return std::make_unique<HeadlessHost>(
        folders, std::vector<std::string>{"--ca-file", testing::test_authority().ca_file.string(), "--connect-to",
                                          nginx->connect_to("dl.quillmere.test")});
  }

  // The promises that must hold whenever the host starts.
  void check_after_restart(HeadlessHost& host, int kill) {
    // Every failure inside is tagged with the kill count, which together with the printed seed
    // locates the restart that broke a promise.
    SCOPED_TRACE("after kill " + std::to_string(kill));
    // On early restarts either file may not exist yet; only files that exist must parse.
    for (const char* file : {"download-history.json", "installed-apps.json"}) {
      fs::path path = folders.data / file;
      if (fs::exists(path)) {
        EXPECT_TRUE(json::accept(testing::read_text(path))) << file;
      }
    }
    auto listed = host.call("list_downloads")["ok"];
    std::set<std::string> names;
    for (const auto& record : listed) {
      std::string key = record["filename"];
      // Filenames are lowercased before the duplicate check, so two records whose names differ
      // only in case also count as naming one file.
      for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_TRUE(names.insert(key).second) << "two records name " << record["filename"];
      // Only ready records must have a complete file; other states may have a partial file or
      // none.
      if (record["state"] != "ready") continue;
      fs::path file = folders.data / "downloads" / record["filename"].get<std::string>();
      // ASSERT ends this check when the file is missing, so the digest is never computed from a
      // read of a missing file.
      ASSERT_TRUE(fs::exists(file)) << record;
      EXPECT_EQ(testing::sha256_hex(testing::read_text(file)), digests[record["productId"]]) << record;
    }
    // The host must answer list_installs with "ok" whatever state the install log was left in.
    EXPECT_TRUE(host.call("list_installs").contains("ok"));
  }

  // One random action through the pipe, without waiting for its answer.
  void act(HeadlessHost& host, std::mt19937& random, const json& listed) {
    // pick(n) draws 0..n-1 from the shared engine. Every draw advances it, so the order and number
    // of draws decide what a given seed replays.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::string product = "app" + std::to_string(pick(kProducts));
    std::vector<json> records(listed.begin(), listed.end());
    // The record draw happens only when the list is non-empty. A null record turns cases 3 to 6
    // into no action.
    json record = records.empty() ? json() : records[pick(static_cast<int>(records.size()))];
    // There are seven cases and two of them request by product, so product requests come twice as
    // often as any other action.
    switch (pick(7)) {
      case 0:
      case 1: host.send("request_download", {{"productId", product}, {"platform", "windows"}}); break;
      case 2: host.send("request_download_url", {{"url", urls[pick(kProducts)]}, {"platform", "windows"}}); break;
      case 3:
        // Ids come from the list read at the start of this round, so an earlier action in the same
        // round may already have removed the record; the host must cope.
        if (!record.is_null()) host.send("resume_download", {{"id", record["id"]}});
        break;
      case 4:
        if (!record.is_null()) host.send("cancel_download", {{"id", record["id"]}});
        break;
      case 5:
        if (!record.is_null()) host.send("remove_download", {{"id", record["id"]}, {"deleteFile", pick(2) == 0}});
        break;
      case 6:
        if (!record.is_null())
          host.send("record_install", {{"id", record["id"]}, {"installLocation", (folder / "installed").string()}});
        break;
    }
  }
};

TEST_F(CrashLoopTest, EveryPromiseHoldsAfterEachKillAndEveryDownloadFinishes) {
  const char* given = std::getenv("QUILLMERE_CRASH_SEED");
  // An unset variable falls back to a random_device seed. Printing it makes any run repeatable.
  unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
  std::cout << "crash loop: seed " << seed << " (QUILLMERE_CRASH_SEED=" << seed << " replays it)" << std::endl;
  std::mt19937 random(seed);

  int kills = 0;
  // HasFatalFailure stops the loop once an ASSERT in a check failed. kills ends as the number of
  // completed rounds.
  for (; kills < kKills && !HasFatalFailure(); ++kills) {
    auto host = start_host();
    check_after_restart(*host, kills);
    auto listed = host->call("list_downloads")["ok"];
    // Each round sends 1 to 4 actions, spaced 0 to 149 ms apart, then waits 0 to 399 ms before the
    // kill.
    int actions = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < actions; ++i) {
      act(*host, random, listed);
      std::this_thread::sleep_for(std::chrono::milliseconds(random() % 150));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 400));
    host->process().kill();
  }
  std::cout << "crash loop: " << kills << " kills" << std::endl;

  // The final host checks once more, then continues every failed or canceled record and collects
  // its id.
  auto host = start_host();
  check_after_restart(*host, kills);
  std::vector<std::string> continued;
  for (const auto& record : host->call("list_downloads")["ok"])
    if (record["state"] == "failed" || record["state"] == "canceled") {
      auto answer = host->call("resume_download", {{"id", record["id"]}});
      EXPECT_EQ(answer["ok"], true) << record << answer;
      continued.push_back(record["id"]);
    }
  for (const auto& id : continued) {
    // Each continued download has up to 60 seconds to end, and it must end ready.
    auto record = host->wait_for_end(id, std::chrono::seconds(60));
    EXPECT_EQ(record["state"], "ready") << record;
  }
  // The promises are checked again once every download has finished.
  check_after_restart(*host, kills);
}

}  // namespace
}  // namespace quillmere
