// Transfers on unreliable networks: the headless host against a scripted server that is busy,
// resets or goes silent part-way, with the stall limit and the waits between tries shortened
// through --network-limits. Each download that heals ends ready with the catalog's digest, after
// the Range requests a resume from its partial file makes.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "tests/support/file_helpers.hpp"
#include "tests/support/headless_host.hpp"
#include "tests/support/package_catalog.hpp"
#include "tests/support/scripted_server.hpp"
#include "tests/support/test_authority.hpp"

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::catalog_entry;
using testing::HeadlessHost;
using testing::package;
using testing::read_text;
using testing::sha256_hex;
using testing::write_text;

struct RetryTest : ::testing::Test {
  testing::TempFolder folder;
  testing::HeadlessFolders folders{folder / "resources", folder / "data", folder / "tmp"};
  fs::path downloads() const { return folders.data / "downloads"; }

  void write_catalog(const std::vector<std::string>& products, const std::string& body) {
    json catalog = json::array();
    for (const auto& id : products)
      catalog.push_back(catalog_entry(id, package("https://dl.quillmere.test/" + id + ".exe", sha256_hex(body))));
    write_text(folders.resources / "catalog.json", catalog.dump());
  }
  std::vector<std::string> arguments(const testing::ScriptedHttpsServer& server, const std::string& limits) const {
    return {"--ca-file", testing::test_authority().ca_file.string(), "--connect-to",
            server.connect_to("dl.quillmere.test"), "--network-limits", limits};
  }
  // The Range header of each request for `path`, in order ("-" for none).
  static std::vector<std::string> ranges(testing::ScriptedHttpsServer& server, const std::string& path) {
    std::vector<std::string> seen;
    for (const auto& line : server.requests()) {
      if (!line.starts_with(path + " ")) continue;
      std::string rest = line.substr(path.size() + 1);
      seen.push_back(rest.substr(0, rest.find(' ')));
    }
    return seen;
  }
  // Every "retry" a record showed, in order, once each.
  static std::vector<json> waits(const HeadlessHost& host, const std::string& id) {
    std::vector<json> seen;
    for (const auto& event : host.events())
      for (const auto& record : event["payload"])
        if (record["id"] == id && record.contains("retry") && (seen.empty() || seen.back() != record["retry"]))
          seen.push_back(record["retry"]);
    return seen;
  }
};

TEST_F(RetryTest, TransientFailuresHealByThemselvesAndResumeFromThePartialFile) {
  const std::string body = testing::package_text(200 * 1024, 21);
  const size_t cut = body.size() * 4 / 10;         // the first reset, at 40 %
  const size_t second_cut = body.size() * 2 / 10;  // the resumed answer resets after 20 % more
  const size_t stall = body.size() * 3 / 10;
  const json file{{"status", 200}, {"body", body}, {"range", "honor"}};
  json busy = {{"status", 503}, {"reason", "Service Unavailable"}, {"headers", {{"retry-after", "2"}}}, {"body", "busy"}};
  json resets = file, resets_again = file, stalls = file;
  resets["cutAfter"] = cut;
  resets_again["cutAfter"] = second_cut;
  stalls["stallAfter"] = stall;
  testing::ScriptedHttpsServer server(json{
      {"/busy.exe", {{"sequence", {busy, busy, file}}}},
      {"/resets.exe", {{"sequence", {resets, resets_again, file}}}},
      {"/stalls.exe", {{"sequence", {stalls, file}}}},
      {"/missing.exe", {{"status", 404}, {"reason", "Not Found"}, {"body", "none"}}},
  });
  write_catalog({"busy", "resets", "stalls", "missing"}, body);
  HeadlessHost host(folders, arguments(server, "stall=1,backoff=50,backoff-cap=200"));

  auto started = std::chrono::steady_clock::now();
  std::map<std::string, std::string> ids;
  for (std::string product : {"busy", "resets", "stalls", "missing"})
    ids[product] = host.call("request_download", {{"productId", product}, {"platform", "windows"}})["ok"];
  for (std::string product : {"busy", "resets", "stalls"}) {
    json record = host.wait_for_end(ids[product]);
    EXPECT_EQ(record["state"], "ready") << product << ": " << record;
    EXPECT_FALSE(record.contains("retry")) << product;
    EXPECT_EQ(read_text(downloads() / (product + "-1.0.exe")), body) << product;
  }
  // Retry-After: 2, twice: at least four seconds, whatever the backoff says.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));

  EXPECT_EQ(ranges(server, "/busy.exe"), (std::vector<std::string>{"-", "-", "-"}));
  EXPECT_EQ(ranges(server, "/resets.exe"),
            (std::vector<std::string>{"-", "bytes=" + std::to_string(cut) + "-",
                                      "bytes=" + std::to_string(cut + second_cut) + "-"}));
  EXPECT_EQ(ranges(server, "/stalls.exe"), (std::vector<std::string>{"-", "bytes=" + std::to_string(stall) + "-"}));

  // The rows said why and when: a busy server twice, a lost connection twice and once.
  auto busy_waits = waits(host, ids["busy"]);
  ASSERT_EQ(busy_waits.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(busy_waits[i]["attempt"], i + 1);
    EXPECT_EQ(busy_waits[i]["of"], 5);
    EXPECT_EQ(busy_waits[i]["reason"], "server");
  }
  auto reset_waits = waits(host, ids["resets"]);
  ASSERT_EQ(reset_waits.size(), 2u);
  EXPECT_EQ(reset_waits[1]["attempt"], 2);
  EXPECT_EQ(reset_waits[1]["reason"], "connection");
  EXPECT_EQ(waits(host, ids["stalls"]).size(), 1u);

  // A 404 is final: one request, no wait.
  json missing = host.wait_for_end(ids["missing"]);
  EXPECT_EQ(missing["state"], "failed");
  EXPECT_EQ(missing["error"], "Package server returned HTTP 404 Not Found.");
  EXPECT_EQ(ranges(server, "/missing.exe").size(), 1u);
  EXPECT_TRUE(waits(host, ids["missing"]).empty());

  // The history, written while the runs waited, holds no wait now.
  for (const auto& record : json::parse(read_text(folders.data / "download-history.json")))
    EXPECT_FALSE(record.contains("retry")) << record;
}

TEST_F(RetryTest, RetriesEndWithTheLastErrorAndStopEndsAWaitAtOnce) {
  const std::string body = testing::package_text(64 * 1024, 22);
  testing::ScriptedHttpsServer server(json{
      {"/down.exe", {{"status", 502}, {"reason", "Bad Gateway"}, {"body", "no"}}},
      {"/later.exe", {{"status", 429}, {"headers", {{"retry-after", "Wed, 21 Oct 2099 07:28:00 GMT"}}}, {"body", "no"}}},
  });
  write_catalog({"down", "later"}, body);
  HeadlessHost host(folders, arguments(server, "backoff=20,backoff-cap=40,retries=3,retry-after-cap=30000"));

  std::string down = host.call("request_download", {{"productId", "down"}, {"platform", "windows"}})["ok"];
  json failed = host.wait_for_end(down);
  EXPECT_EQ(failed["state"], "failed");
  EXPECT_EQ(failed["error"], "Package server returned HTTP 502 Bad Gateway.");
  EXPECT_EQ(ranges(server, "/down.exe").size(), 4u);  // the first try and three more
  EXPECT_FALSE(failed.contains("retry"));

  // A Retry-After date far off waits no longer than its cap; Stop ends the wait.
  std::string later = host.call("request_download", {{"productId", "later"}, {"platform", "windows"}})["ok"];
  json waiting = host.wait_for_record(later, [](const json& r) { return r.contains("retry"); });
  auto now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_LE(waiting["retry"]["at"].get<long long>() - now_ms, 30'000);
  EXPECT_GT(waiting["retry"]["at"].get<long long>() - now_ms, 20'000);
  auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(host.call("cancel_download", {{"id", later}})["ok"], true);
  json canceled = host.wait_for_state(later, "canceled", std::chrono::seconds(5));
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(1500));
  EXPECT_FALSE(canceled.contains("retry"));
  EXPECT_EQ(ranges(server, "/later.exe").size(), 1u);
}

TEST_F(RetryTest, WithoutAnyNetworkNoTryIsSpentAndTheDownloadGoesOnWhenItIsBack) {
  const std::string body = testing::package_text(100 * 1024, 24);
  const size_t cut = body.size() * 4 / 10;
  json file{{"status", 200}, {"body", body}, {"range", "honor"}}, resets = file;
  resets["cutAfter"] = cut;
  testing::ScriptedHttpsServer server(json{{"/away.exe", {{"sequence", {resets, file}}}}});
  write_catalog({"away"}, body);
  fs::path online = folder / "online";  // the machine has a network while this file exists
  auto list = arguments(server, "retries=0,offline-poll=100");
  list.insert(list.end(), {"--network-probe", online.string()});
  HeadlessHost host(folders, list);

  std::string id = host.call("request_download", {{"productId", "away"}, {"platform", "windows"}})["ok"];
  json waiting = host.wait_for_record(id, [](const json& r) { return r.contains("retry"); });
  EXPECT_EQ(waiting["retry"]["reason"], "offline");
  EXPECT_EQ(waiting["retry"]["attempt"], 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));  // several looks for the network
  EXPECT_EQ(ranges(server, "/away.exe").size(), 1u) << "nothing is asked for without a network";

  write_text(online, "");
  json record = host.wait_for_end(id);
  EXPECT_EQ(record["state"], "ready") << record;
  EXPECT_EQ(ranges(server, "/away.exe"), (std::vector<std::string>{"-", "bytes=" + std::to_string(cut) + "-"}));
}

// No clock over the whole download: a slow line that keeps sending outlasts many stall limits.
TEST_F(RetryTest, ASlowSteadyDownloadIsNeverFailedByAClock) {
  const std::string body = testing::package_text(3 * 1024 * 1024, 23);
  // 1 KiB a millisecond: about 1 MiB/s, some three seconds.
  testing::ScriptedHttpsServer server(json{{"/slow.exe", {{"status", 200}, {"body", body}, {"trickleMs", 1}}}});
  write_catalog({"slow"}, body);
  HeadlessHost host(folders, arguments(server, "stall=1,connect=2000,retries=0"));
  std::string id = host.call("request_download", {{"productId", "slow"}, {"platform", "windows"}})["ok"];
  json record = host.wait_for_end(id, std::chrono::seconds(60));
  EXPECT_EQ(record["state"], "ready") << record;
  EXPECT_EQ(ranges(server, "/slow.exe").size(), 1u);
}

}  // namespace
}  // namespace quillmere
