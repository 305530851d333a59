// Transfers end to end: the headless host fetching catalog packages from nginx and from a
// scripted server that misbehaves on purpose, both on loopback behind the test authority.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <chrono>
#include <iterator>
#include <map>
#include <set>
#include <thread>

#include "tests/support/file_helpers.hpp"
#include "tests/support/headless_host.hpp"
#include "tests/support/nginx_server.hpp"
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
using testing::package_bytes;
using testing::read_text;
using testing::sha256_hex;
using testing::write_text;

struct TransferTest : ::testing::Test {
  testing::TempFolder folder;
  testing::HeadlessFolders folders{folder / "resources", folder / "data", folder / "tmp"};
  fs::path downloads() const { return folders.data / "downloads"; }

  void write_catalog(const json& entries) { write_text(folders.resources / "catalog.json", entries.dump()); }
  std::vector<std::string> trusted(const std::vector<std::string>& rules) const {
    std::vector<std::string> arguments{"--ca-file", testing::test_authority().ca_file.string()};
    for (const auto& rule : rules) {
      arguments.push_back("--connect-to");
      arguments.push_back(rule);
    }
    return arguments;
  }
  // Requests every case's product at once and answers the record ids by case id; a refused
  // request is reported and left out.
  template <class Cases>
  std::map<std::string, std::string> request_each(HeadlessHost& host, const Cases& cases) {
    std::map<std::string, std::string> ids;
    for (const auto& c : cases) {
      auto answer = host.call("request_download", {{"productId", c.id}, {"platform", "windows"}});
      if (answer.contains("ok")) ids[c.id] = answer["ok"];
      else ADD_FAILURE() << c.id << ": " << answer;
    }
    return ids;
  }
  // A failed record of `product` with its partial file, which a request continues.
  json failed_with_partial(const std::string& product, const std::string& partial) {
    write_text(downloads() / (product + "-1.0.exe.part"), partial);
    return {{"id", "record-" + product}, {"productId", product}, {"name", product}, {"version", "1.0"},
            {"platform", "windows"}, {"filename", product + "-1.0.exe"}, {"state", "failed"}, {"bytes", partial.size()}};
  }
  json download(HeadlessHost& host, const std::string& product) {
    auto answer = host.call("request_download", {{"productId", product}, {"platform", "windows"}});
    if (!answer.contains("ok")) return answer;
    return host.wait_for_end(answer["ok"]);
  }
};

TEST_F(TransferTest, WellBehavedServerDeliversVerifiedPackagesAndRefusesUntrustedRedirects) {
  const std::string body = package_bytes(3 * 1024 * 1024 + 17);
  const std::string sha = sha256_hex(body);
  write_text(folder / "www" / "ink.exe", body);
  std::string chain;
  for (int i = 1; i <= 8; ++i)
    chain += "location = /chain/" + std::to_string(i) + ".exe { return 302 /chain/" + std::to_string(i + 1) + ".exe; }\n";
  testing::NginxServer nginx(folder / "www",
                             "absolute_redirect off;\n" + chain +
                                 "location = /chain/9.exe { return 302 /ink.exe; }\n"
                                 "location = /plain.exe { return 302 http://dl.quillmere.test/ink.exe; }\n"
                                 "location = /foreign.exe { return 302 https://other.quillmere.test/ink.exe; }\n"
                                 "location = /port.exe { return 302 https://dl.quillmere.test:8443/ink.exe; }\n"
                                 "location = /assets.exe { return 302 https://objects.githubusercontent.com/ink.exe; }\n"
                                 "location = /o/r/releases/download/v1/ink.exe {\n"
                                 "  return 302 https://objects.githubusercontent.com/ink.exe; }\n");
  struct Case {
    std::string id, url;
    json hosts;
    std::string sha256, state, error;
  };
  const std::string dl = "https://dl.quillmere.test";
  std::string upper = sha;
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  const Case cases[] = {
      {"plain", dl + "/ink.exe", {"dl.quillmere.test"}, sha, "ready", ""},
      {"upper-case-checksum", dl + "/ink.exe", {"DL.Quillmere.TEST"}, upper, "ready", ""},
      {"seven-redirects", dl + "/chain/3.exe", {"dl.quillmere.test"}, sha, "ready", ""},
      {"eight-redirects", dl + "/chain/2.exe", {"dl.quillmere.test"}, sha, "failed", "too many redirects"},
      {"to-http", dl + "/plain.exe", {"dl.quillmere.test"}, sha, "failed", "redirect destination is not trusted"},
      {"to-foreign", dl + "/foreign.exe", {"dl.quillmere.test"}, sha, "failed", "redirect destination is not trusted"},
      {"to-port", dl + "/port.exe", {"dl.quillmere.test"}, sha, "failed", "redirect destination is not trusted"},
      {"assets-without-main-host", dl + "/assets.exe", {"dl.quillmere.test"}, sha, "failed",
       "redirect destination is not trusted"},
      {"assets-of-main-host", "https://github.com/o/r/releases/download/v1/ink.exe", {"github.com"}, sha, "ready", ""},
      {"missing", dl + "/missing.exe", {"dl.quillmere.test"}, sha, "failed",
       "Package server returned HTTP 404 Not Found."},
      {"corrupt", dl + "/ink.exe", {"dl.quillmere.test"}, sha256_hex("other bytes"), "failed",
       "SHA-256 verification failed; the partial file was discarded."},
  };
  json catalog = json::array();
  for (const auto& c : cases) catalog.push_back(catalog_entry(c.id, package(c.url, c.sha256, c.hosts)));
  write_catalog(catalog);
  HeadlessHost host(folders, trusted({nginx.connect_to("dl.quillmere.test"), nginx.connect_to("github.com"),
                                      nginx.connect_to("objects.githubusercontent.com")}));

  auto ids = request_each(host, cases);
  ASSERT_EQ(ids.size(), std::size(cases));
  for (const auto& c : cases) {
    json record = host.wait_for_end(ids[c.id]);
    EXPECT_EQ(record["state"], c.state) << c.id << ": " << record;
    fs::path final_file = downloads() / (c.id + "-1.0.exe");
    if (c.state == "ready") {
      EXPECT_EQ(record["filePath"], testing::host_path(final_file));
      EXPECT_EQ(record["bytes"], body.size());
      EXPECT_EQ(record["totalBytes"], body.size());
      EXPECT_EQ(record["error"], nullptr);
      EXPECT_EQ(read_text(final_file), body) << c.id;
      EXPECT_FALSE(fs::exists(final_file.string() + ".part"));
    } else {
      EXPECT_EQ(record["error"], c.error) << c.id;
      EXPECT_FALSE(fs::exists(final_file)) << c.id;
    }
  }
  EXPECT_FALSE(fs::exists(downloads() / "corrupt-1.0.exe.part"));  // discarded, so continuing starts over

  // The history holds the final states.
  auto history = json::parse(read_text(folders.data / "download-history.json"));
  EXPECT_EQ(history.size(), std::size(cases));
  for (const auto& record : history)
    EXPECT_TRUE(record["state"] == "ready" || record["state"] == "failed") << record;

  // Each record's events move forward through the states, and progress updates are few.
  std::map<std::string, std::vector<std::string>> states;
  for (const auto& event : host.events())
    for (const auto& record : event["payload"]) {
      auto& seen = states[record["id"]];
      if (seen.empty() || seen.back() != record["state"]) seen.push_back(record["state"]);
    }
  EXPECT_EQ(states[ids["plain"]], (std::vector<std::string>{"queued", "downloading", "verifying", "ready"}));
  EXPECT_EQ(states[ids["missing"]], (std::vector<std::string>{"queued", "failed"}));
}

TEST_F(TransferTest, MisbehavingServersGiveTheirFailureTextsAndKeepPartialData) {
  const std::string body = testing::package_text(64 * 1024, 7);
  const std::string sha = sha256_hex(body);
  testing::ScriptedHttpsServer server(json{
      {"/status-500.exe", {{"status", 500}, {"reason", "Kaboom"}, {"body", "no"}}},
      {"/status-599.exe", {{"status", 599}, {"body", "odd"}}},
      {"/cut.exe", {{"status", 200}, {"body", body}, {"cutAfter", 1000}}},
      {"/no-length.exe", {{"status", 200}, {"body", body}, {"noLength", true}}},
      {"/ignores-range.exe", {{"status", 200}, {"body", body}, {"range", "ignore"}}},
      {"/wrong-range.exe", {{"status", 200}, {"body", body}, {"range", "wrong"}}},
      {"/honors-range.exe", {{"status", 200}, {"body", body}, {"range", "honor"}}},
      {"/huge-head.exe", {{"status", 200}, {"body", body}, {"headers", {{"x-padding", std::string(200 * 1024, 'p')}}}}},
  });
  struct Case {
    std::string id, state, error;
    std::string partial_before;  // the .part file the transfer finds
    size_t partial_after;        // its length afterwards, when the transfer failed
  };
  const Case cases[] = {
      {"status-500", "failed", "Package server returned HTTP 500 Internal Server Error.", "", 0},
      {"status-599", "failed", "Package server returned HTTP 599 <unknown status code>.", "", 0},
      {"cut", "failed", "*", "", 1000},
      {"no-length", "ready", "", "", 0},
      {"ignores-range", "ready", "", std::string(1000, 'x'), 0},
      {"wrong-range", "failed", "Package server returned an invalid resume range.", std::string(1000, 'x'), 1000},
      {"honors-range", "ready", "", body.substr(0, 1000), 0},
      {"huge-head", "failed", "The server's response headers are too large.", "", 0},
  };
  // A partial file belongs to a failed record of its product, which the request continues.
  json catalog = json::array(), history = json::array();
  for (const auto& c : cases) {
    catalog.push_back(catalog_entry(c.id, package("https://dl.quillmere.test/" + c.id + ".exe", sha)));
    if (!c.partial_before.empty()) history.push_back(failed_with_partial(c.id, c.partial_before));
  }
  write_catalog(catalog);
  write_text(folders.data / "download-history.json", history.dump());
  // The 500 and the cut connection are tried again, quickly here, before they fail.
  auto arguments = trusted({server.connect_to("dl.quillmere.test")});
  arguments.insert(arguments.end(), {"--network-limits", "backoff=10,backoff-cap=20"});
  HeadlessHost host(folders, arguments);
  auto ids = request_each(host, cases);
  ASSERT_EQ(ids.size(), std::size(cases));
  for (const auto& c : cases) {
    json record = host.wait_for_end(ids[c.id]);
    EXPECT_EQ(record["state"], c.state) << c.id << ": " << record;
    fs::path final_file = downloads() / (c.id + "-1.0.exe");
    if (c.state == "ready") {
      EXPECT_EQ(read_text(final_file), body) << c.id;
    } else {
      if (c.error == "*") {
        EXPECT_FALSE(record["error"].get<std::string>().empty());
      } else {
        EXPECT_EQ(record["error"], c.error) << c.id;
      }
      if (c.partial_after > 0) {
        EXPECT_EQ(fs::file_size(final_file.string() + ".part"), c.partial_after) << c.id;
      }
    }
  }
  // Without Content-Length and without a catalog size the total is unknown.
  bool saw_unknown_total = false;
  for (const auto& event : host.events())
    for (const auto& record : event["payload"])
      if (record["id"] == ids["no-length"] && record["state"] == "downloading")
        saw_unknown_total = record["totalBytes"].is_null();
  EXPECT_TRUE(saw_unknown_total);

  // Only a resume sends a header of its own: Range, and nothing like User-Agent or Accept.
  std::set<std::string> requests;
  for (const auto& line : server.requests()) requests.insert(line);
  EXPECT_TRUE(requests.count("/honors-range.exe bytes=1000- host,range")) << ::testing::PrintToString(requests);
  EXPECT_TRUE(requests.count("/ignores-range.exe bytes=1000- host,range"));
  EXPECT_TRUE(requests.count("/no-length.exe - host"));
}

// Each transfer is its own client: bytes a server sent past one response's Content-Length never
// reach the next transfer as the start of its response.
TEST_F(TransferTest, BytesPastOneResponseNeverReachTheNextTransfer) {
  const std::string body = testing::package_text(40 * 1024, 11);
  testing::ScriptedHttpsServer server(json{
      {"/overlong.exe", {{"status", 200}, {"body", body}, {"extraBytes", "left over on the connection"}}},
      {"/plain.exe", {{"status", 200}, {"body", body}}},
  });
  write_catalog(json::array({catalog_entry("overlong", package("https://dl.quillmere.test/overlong.exe", sha256_hex(body))),
                             catalog_entry("plain", package("https://dl.quillmere.test/plain.exe", sha256_hex(body)))}));
  HeadlessHost host(folders, trusted({server.connect_to("dl.quillmere.test")}));
  EXPECT_EQ(download(host, "overlong")["state"], "ready");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the extra bytes arrive
  EXPECT_EQ(download(host, "plain")["state"], "ready");
}

// Lists go to the listener on a thread of their own: a listener that does not read, with a
// long history filling the pipe, never holds up the transfer.
TEST_F(TransferTest, AListenerThatDoesNotReadNeverStallsADownload) {
  const std::string body = package_bytes(3 * 1024 * 1024, 12);
  write_text(folder / "www" / "ink.exe", body);
  testing::NginxServer nginx(folder / "www");
  write_catalog(json::array({catalog_entry("ink", package("https://dl.quillmere.test/ink.exe", sha256_hex(body)))}));
  json history = json::array();
  for (int i = 0; i < 2000; ++i)
    history.push_back({{"id", "old-" + std::to_string(i)}, {"productId", "gone"}, {"name", "Old app"}, {"version", "1.0"},
                       {"platform", "windows"}, {"filename", "old-" + std::to_string(i) + ".exe"}, {"state", "failed"},
                       {"bytes", i}});
  write_text(folders.data / "download-history.json", history.dump());
  HeadlessHost host(folders, trusted({nginx.connect_to("dl.quillmere.test")}));

  int call = host.send("request_download", {{"productId", "ink"}, {"platform", "windows"}});
  // Nothing is read from the host meanwhile: its first list alone is larger than the pipe holds.
  fs::path final_file = downloads() / "ink-1.0.exe";
  for (int i = 0; i < 300 && !fs::exists(final_file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(final_file)) << "the download stalled while nobody read the lists";
  EXPECT_EQ(read_text(final_file), body);
  std::string id = host.answer_for(call)["ok"];
  EXPECT_EQ(host.wait_for_end(id)["state"], "ready");
}

// The lock is the data folder's, not its name's: once the folder is moved away while a package
// flows and another one made at its path, the running transfer fails, a new request is
// refused, and nothing of either reaches the folder now at the path.
TEST_F(TransferTest, ADataFolderMovedAwayTakesNoMoreDownloads) {
  if (testing::headless_is_windows()) GTEST_SKIP() << "Windows keeps a folder with an open file in place";
  const std::string body = package_bytes(8 * 1024 * 1024, 21);
  write_text(folder / "www" / "slow" / "ink.exe", body);
  write_text(folder / "www" / "paint.exe", body);
  testing::NginxServer nginx(folder / "www", "location /slow/ { limit_rate 512k; }");
  write_catalog(json::array({catalog_entry("ink", package("https://dl.quillmere.test/slow/ink.exe", sha256_hex(body))),
                             catalog_entry("paint", package("https://dl.quillmere.test/paint.exe", sha256_hex(body)))}));
  auto arguments = trusted({nginx.connect_to("dl.quillmere.test")});
  HeadlessHost first(folders, arguments);
  std::string id = first.call("request_download", {{"productId", "ink"}, {"platform", "windows"}})["ok"];
  first.wait_for_record(id, [](const json& record) { return record["bytes"].get<std::uint64_t>() > 0; });

  fs::rename(folders.data, folder / "moved");
  HeadlessHost second(folders, arguments);
  ASSERT_EQ(second.call("list_downloads")["ok"], json::array());

  const char* moved = "The data folder was moved or replaced while Quillmere was running, so nothing more is saved. "
                      "Restart Quillmere.";
  json ended = first.wait_for_end(id);
  EXPECT_EQ(ended["state"], "failed");
  EXPECT_EQ(ended["error"], moved);
  EXPECT_EQ(first.call("request_download", {{"productId", "paint"}, {"platform", "windows"}})["err"], moved);
  for (const char* name : {"ink-1.0.exe.part", "ink-1.0.exe", "paint-1.0.exe.part", "paint-1.0.exe"})
    EXPECT_FALSE(fs::exists(downloads() / name)) << name;
  EXPECT_EQ(read_text(folders.data / "download-history.json"), "[]");  // the second host's own
  // The bytes that came before the move stay with the moved folder, short of the package.
  EXPECT_LT(fs::file_size(folder / "moved" / "downloads" / "ink-1.0.exe.part"), body.size());
}

TEST_F(TransferTest, StopTakesEffectWhileWaitingAndWhileDataFlows) {
  const std::string body = testing::package_text(4 * 1024 * 1024, 3);
  testing::ScriptedHttpsServer server(json{
      {"/silent.exe", {{"stallHeaders", true}}},
      {"/stalls.exe", {{"status", 200}, {"body", body}, {"stallAfter", 5000}}},
      {"/trickles.exe", {{"status", 200}, {"body", body}, {"trickleMs", 2}}},
  });
  json catalog = json::array();
  for (std::string id : {"silent", "stalls", "trickles"})
    catalog.push_back(catalog_entry(id, package("https://dl.quillmere.test/" + id + ".exe", sha256_hex(body))));
  write_catalog(catalog);
  HeadlessHost host(folders, trusted({server.connect_to("dl.quillmere.test")}));

  for (std::string product : {"silent", "stalls", "trickles"}) {
    std::string id = host.call("request_download", {{"productId", product}, {"platform", "windows"}})["ok"];
    if (product != "silent") host.wait_for_state(id, "downloading");
    if (product == "trickles") std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(host.call("cancel_download", {{"id", id}})["ok"], true) << product;
    auto record = host.wait_for_state(id, "canceled", std::chrono::seconds(5));
    auto took = std::chrono::steady_clock::now() - asked;
    // About 100 ms at most once connected; the first connection also loads the trust store.
    EXPECT_LT(took, std::chrono::milliseconds(1500)) << product;
    EXPECT_EQ(record["error"], "Canceled by the user. Partial data is kept for retry.");
    if (product == "stalls") {
      EXPECT_EQ(fs::file_size(downloads() / "stalls-1.0.exe.part"), 5000u);
    }
    if (product == "trickles") {
      // About 500 chunks a second arrive; their progress reaches the listener about 20 times a second.
      int progress_events = 0;
      for (const auto& event : host.events())
        for (const auto& r : event["payload"])
          if (r["id"] == id && r["state"] == "downloading") ++progress_events;
      EXPECT_LE(progress_events, 15) << "in about 300 ms";
      EXPECT_GE(progress_events, 2);
    }
    // Stopping again does nothing: the download is no longer active.
    EXPECT_EQ(host.call("cancel_download", {{"id", id}})["ok"], false);
  }
}

// Stop pressed while a continued download checks the package already in place (no stop check
// runs there), and its fetch then fails on its own before any check: the record ends "failed",
// and the next Continue, with the server now right, is not stopped by that old request.
TEST_F(TransferTest, AStopThatNoCheckSawNeverCancelsTheNextRun) {
  const std::string body = testing::package_text(64 * 1024, 5);
  testing::ScriptedHttpsServer server(json{{"/ink.exe", {{"status", 200}, {"body", body}}},
                                           {"/warm.exe", {{"status", 200}, {"body", body}}}});
  auto ink_at = [&](const std::string& host) {
    return catalog_entry("ink", package("https://" + host + "/ink.exe", sha256_hex(body), {host}));
  };
  json warm = catalog_entry("warm", package("https://dl.quillmere.test/warm.exe", sha256_hex(body)));
  write_catalog(json::array({warm, ink_at("refused.quillmere.test")}));
  // A wrong file under the final name, which the continued run hashes before it fetches.
  write_text(downloads() / "ink-1.0.exe", std::string(256 * 1024 * 1024, 'w'));
  write_text(folders.data / "download-history.json",
             json::array({{{"id", "record-ink"}, {"productId", "ink"}, {"name", "ink"}, {"version", "1.0"},
                           {"platform", "windows"}, {"filename", "ink-1.0.exe"}, {"state", "failed"}, {"bytes", 0}}})
                 .dump());
  int closed = testing::free_loopback_port();
  // No retry: the refused connection must fail the run before any stop check.
  auto arguments = trusted({server.connect_to("dl.quillmere.test"),
                            "refused.quillmere.test:443:127.0.0.1:" + std::to_string(closed)});
  arguments.insert(arguments.end(), {"--network-limits", "retries=0"});
  HeadlessHost host(folders, arguments);
  ASSERT_EQ(download(host, "warm")["state"], "ready");  // the network thread is running

  auto requested = host.call("request_download", {{"productId", "ink"}, {"platform", "windows"}});
  ASSERT_EQ(requested["ok"], "record-ink") << requested;
  ASSERT_EQ(host.call("cancel_download", {{"id", "record-ink"}})["ok"], true);
  json first = host.wait_for_end("record-ink");
  // On a loaded machine the refused connection can outlast the fetch's first stop check, which
  // then sees the request: the case cannot be played (StoreTest covers it without timing).
  if (first["state"] == "canceled") GTEST_SKIP() << "a stop check saw the request before the fetch failed";
  ASSERT_EQ(first["state"], "failed") << first;

  write_catalog(json::array({warm, ink_at("dl.quillmere.test")}));
  host.clear_events();
  ASSERT_EQ(host.call("resume_download", {{"id", "record-ink"}})["ok"], true);
  json second = host.wait_for_end("record-ink");
  EXPECT_EQ(second["state"], "ready") << second;
  EXPECT_TRUE(read_text(downloads() / "ink-1.0.exe") == body);  // the wrong file is replaced
}

// A server that sends more than the package can be: the catalog's size, or without one a
// ceiling, is enforced on the announced length and on the bytes, and the partial file goes.
TEST_F(TransferTest, AServerSendingMoreThanThePackageFailsAtOnceAndLeavesNoPartialFile) {
  const std::string body = testing::package_text(64 * 1024, 9);
  constexpr std::uint64_t kMiB = 1024 * 1024;
  testing::ScriptedHttpsServer server(json{
      {"/announces.exe", {{"status", 200}, {"body", ""}, {"announceLength", 10240 * kMiB}, {"endless", true}}},
      {"/endless.exe", {{"status", 200}, {"body", ""}, {"noLength", true}, {"endless", true}}},
      {"/terabyte.exe", {{"status", 200}, {"body", ""}, {"announceLength", 1024 * 1024 * kMiB}, {"endless", true}}},
      {"/honest.exe", {{"status", 200}, {"body", body}, {"range", "honor"}}},
  });
  struct Case {
    std::string id;
    std::uint64_t catalog_size;
    std::string state, error;
    std::string partial_before;
  };
  const Case cases[] = {
      {"announces", kMiB, "failed", "The server sent more data than the catalog lists for this package.", "x"},
      {"endless", kMiB, "failed", "The server sent more data than the catalog lists for this package.", ""},
      {"terabyte", 0, "failed", "The server sent more data than any package may have (16 GiB).", ""},
      {"honest", body.size(), "ready", "", body.substr(0, 1000)},
  };
  json catalog = json::array(), history = json::array();
  for (const auto& c : cases) {
    json entry = catalog_entry(c.id, package("https://dl.quillmere.test/" + c.id + ".exe", sha256_hex(body)));
    entry["release"]["packages"]["windows"]["sizeBytes"] = c.catalog_size;
    catalog.push_back(entry);
    if (!c.partial_before.empty()) history.push_back(failed_with_partial(c.id, c.partial_before));
  }
  write_catalog(catalog);
  write_text(folders.data / "download-history.json", history.dump());
  HeadlessHost host(folders, trusted({server.connect_to("dl.quillmere.test")}));
  auto ids = request_each(host, cases);
  ASSERT_EQ(ids.size(), std::size(cases));
  for (const auto& c : cases) {
    json record = host.wait_for_end(ids[c.id]);
    EXPECT_EQ(record["state"], c.state) << c.id << ": " << record;
    fs::path final_file = downloads() / (c.id + "-1.0.exe");
    if (c.state == "ready") {
      EXPECT_EQ(read_text(final_file), body);
      continue;
    }
    EXPECT_EQ(record["error"], c.error) << c.id;
    EXPECT_FALSE(fs::exists(final_file.string() + ".part")) << c.id;
  }
}

// Without a size in the catalog, the free space decides: a download that cannot fit fails before
// its first byte, one that would fill the disk stops short of it, and its bytes stay for Continue.
TEST_F(TransferTest, ADownloadNeverFillsTheDisk) {
  fs::create_directories(downloads());
  if (::mount("tmpfs", downloads().c_str(), "tmpfs", 0, "size=96m,mode=0700") != 0)
    GTEST_SKIP() << "mounting a small tmpfs needs CAP_SYS_ADMIN";
  struct Unmount {
    fs::path path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{downloads()};
  testing::ScriptedHttpsServer server(json{
      {"/large.exe", {{"status", 200}, {"body", ""}, {"announceLength", 10240ull * 1024 * 1024}, {"endless", true}}},
      {"/endless.exe", {{"status", 200}, {"body", ""}, {"noLength", true}, {"endless", true}}},
  });
  write_catalog(json::array({catalog_entry("large", package("https://dl.quillmere.test/large.exe", sha256_hex("x"))),
                             catalog_entry("endless", package("https://dl.quillmere.test/endless.exe", sha256_hex("x")))}));
  HeadlessHost host(folders, trusted({server.connect_to("dl.quillmere.test")}));

  json large = download(host, "large");
  EXPECT_EQ(large["state"], "failed");
  EXPECT_TRUE(large["error"].get<std::string>().starts_with("There is not enough free space on the disk for this download"))
      << large;

  json endless = download(host, "endless");
  EXPECT_EQ(endless["state"], "failed");
  EXPECT_EQ(endless["error"], "The disk is almost full, so the download stopped. Free some space, then continue it.");
  auto kept = fs::file_size(downloads() / "endless-1.0.exe.part");
  EXPECT_GT(kept, 32u * 1024 * 1024);
  EXPECT_GE(fs::space(downloads()).available, 28u * 1024 * 1024) << "the disk was filled";
}

// What is opened is what was verified: a package changed or replaced after it was renamed is
// never handed to the system, whether the host still knows the file it renamed or, after a
// restart, hashes it again against the catalog.
TEST_F(TransferTest, APackageChangedAfterItWasVerifiedIsNeverOpened) {
  const std::string body = testing::package_text(256 * 1024, 4);
  std::string changed = body;
  changed[1000] = changed[1000] == 'a' ? 'b' : 'a';
  testing::ScriptedHttpsServer server(json{{"/ink.exe", {{"status", 200}, {"body", body}}}});
  const std::vector<std::string> products{"kept", "edited", "replaced", "edited-offline", "kept-offline", "relisted"};
  json catalog = json::array();
  for (const auto& id : products)
    catalog.push_back(catalog_entry(id, package("https://dl.quillmere.test/ink.exe", sha256_hex(body))));
  write_catalog(catalog);
  auto file = [&](const std::string& id) { return downloads() / (id + "-1.0.exe"); };
  auto opened = [](HeadlessHost& host) {
    std::vector<std::string> paths;
    for (const auto& event : host.events())
      if (event["event"] == "os:open") paths.push_back(event["payload"]);
    return paths;
  };
  const std::string kChanged = "The downloaded file was changed after it was verified. Download it again.";
  {
    HeadlessHost host(folders, trusted({server.connect_to("dl.quillmere.test")}));
    std::map<std::string, std::string> ids;
    for (const auto& product : products) {
      json record = download(host, product);
      ASSERT_EQ(record["state"], "ready") << product;
      ids[product] = record["id"];
    }
    // File times move on with the system's clock tick (a few milliseconds): the edit lands in a later one.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    write_text(file("edited"), changed);  // the same size, in place
    write_text(folder / "other.exe", changed);
    fs::rename(folder / "other.exe", file("replaced"));
    host.clear_events();
    EXPECT_EQ(host.call("launch_install", {{"id", ids["kept"]}})["ok"], true);
    EXPECT_EQ(opened(host), std::vector<std::string>{testing::host_path(file("kept"))});
    for (const std::string product : {"edited", "replaced"}) {
      host.clear_events();
      EXPECT_EQ(host.call("launch_install", {{"id", ids[product]}})["err"], kChanged) << product;
      EXPECT_TRUE(opened(host).empty());
    }
    json after = host.call("list_downloads");
    for (const auto& record : after["ok"])
      if (record["productId"] == "edited" || record["productId"] == "replaced") {
        EXPECT_EQ(record["state"], "failed");
        EXPECT_EQ(record["error"], kChanged);
        EXPECT_EQ(record["filePath"], nullptr);
      }
  }
  // A new run knows no file identity: the digest decides.
  write_text(file("edited-offline"), changed);
  catalog[5]["release"]["version"] = "2.0";
  write_catalog(catalog);
  HeadlessHost host(folders, trusted({server.connect_to("dl.quillmere.test")}));
  std::map<std::string, std::string> ids;
  auto listed = host.call("list_downloads");
  for (const auto& record : listed["ok"]) ids[record["productId"]] = record["id"];
  ASSERT_EQ(ids.size(), products.size()) << listed;
  EXPECT_EQ(host.call("launch_install", {{"id", ids["kept-offline"]}})["ok"], true);
  EXPECT_EQ(host.call("launch_install", {{"id", ids["edited-offline"]}})["err"], kChanged);
  EXPECT_EQ(host.call("launch_install", {{"id", ids["relisted"]}})["err"],
            "The downloaded file can no longer be checked against the catalog. Download it again.");
  EXPECT_EQ(opened(host), std::vector<std::string>{testing::host_path(file("kept-offline"))});
}

TEST_F(TransferTest, AServerOutsideTheTrustAnchorsFailsTheDownload) {
  testing::ScriptedHttpsServer server(json{{"/ink.exe", {{"status", 200}, {"body", "x"}}}});
  write_catalog(json::array({catalog_entry("ink", package("https://dl.quillmere.test/ink.exe", sha256_hex("x")))}));
  HeadlessHost host(folders, {"--connect-to", server.connect_to("dl.quillmere.test")});
  json record = download(host, "ink");
  EXPECT_EQ(record["state"], "failed");
  EXPECT_NE(record["error"].get<std::string>().find("certificate"), std::string::npos) << record;
}

}  // namespace
}  // namespace quillmere
