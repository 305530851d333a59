// Every record owns its own files: one writer per path, names that never collide, a removal
// that deletes only its own files, and a complete partial file that is verified rather than
// requested past its end.
#include <gtest/gtest.h>

#include <thread>

#include "downloads/download_commands.hpp"
#include "downloads/package_eligibility.hpp"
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
using testing::read_text;
using testing::sha256_hex;
using testing::write_text;

constexpr const char* kHost = "dl.quillmere.test";

struct OwnershipTest : ::testing::Test {
  testing::TempFolder folder;
  testing::HeadlessFolders folders{folder / "resources", folder / "data", folder / "tmp"};
  std::unique_ptr<testing::NginxServer> nginx;

  fs::path downloads() const { return folders.data / "downloads"; }
  // Serves `files` (path under the web root -> bytes), the "/slow/" ones at 1 MB/s.
  void serve(const std::map<std::string, std::string>& files) {
    for (const auto& [path, bytes] : files) write_text(folder / "www" / path, bytes);
    nginx = std::make_unique<testing::NginxServer>(folder / "www", "location /slow/ { limit_rate 1m; }");
  }
  void write_catalog(const json& entries) { write_text(folders.resources / "catalog.json", entries.dump()); }
  std::unique_ptr<HeadlessHost> start_host() {
    return std::make_unique<HeadlessHost>(
        folders, std::vector<std::string>{"--ca-file", testing::test_authority().ca_file.string(), "--connect-to",
                                          nginx->connect_to(kHost)});
  }
  static std::string url(const std::string& path) { return std::string("https://") + kHost + "/" + path; }
};

TEST_F(OwnershipTest, ARequestByUrlBesideAStoppedRecordWritesItsOwnFileAndBothEndVerified) {
  std::string body = testing::package_bytes(4'000'000, 3);
  serve({{"slow/ink.exe", body}});
  write_catalog(json::array({testing::catalog_entry("ink", testing::package(url("slow/ink.exe"), sha256_hex(body)))}));
  auto host = start_host();

  std::string first = host->call("request_download", {{"productId", "ink"}, {"platform", "windows"}})["ok"];
  host->wait_for_state(first, "downloading");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  ASSERT_EQ(host->call("cancel_download", {{"id", first}})["ok"], true);
  EXPECT_EQ(host->wait_for_end(first)["state"], "canceled");

  auto by_url = host->call("request_download_url", {{"url", url("slow/ink.exe")}, {"platform", "windows"}});
  ASSERT_TRUE(by_url.contains("ok")) << by_url;
  std::string second = by_url["ok"];
  host->wait_for_state(second, "downloading");
  // Requesting the product again continues the first record while the second downloads.
  EXPECT_EQ(host->call("request_download", {{"productId", "ink"}, {"platform", "windows"}})["ok"], first);

  for (const auto& id : {first, second}) {
    auto record = host->wait_for_end(id);
    ASSERT_EQ(record["state"], "ready") << record;
    EXPECT_EQ(record["filePath"], testing::host_path(downloads() / record["filename"].get<std::string>()));
    fs::path file = downloads() / record["filename"].get<std::string>();
    EXPECT_EQ(fs::file_size(file), body.size()) << file;
    EXPECT_EQ(sha256_hex(read_text(file)), sha256_hex(body)) << file;
  }
  auto listed = host->call("list_downloads")["ok"];
  EXPECT_EQ(listed[0]["filename"], "ink-1.0.exe");
  EXPECT_EQ(listed[1]["filename"], "ink-1.0-2.exe");
}

TEST_F(OwnershipTest, FileNamesAreUniqueAmongRecordsAndFilesAndFallBackToTheProductId) {
  std::string ru = testing::package_bytes(10'000, 1), ja = testing::package_bytes(12'000, 2);
  std::string ink = testing::package_bytes(9'000, 4);
  serve({{"ru.exe", ru}, {"ja.exe", ja}, {"ink.exe", ink}});
  auto named = [](json entry, const std::string& name, const std::string& version) {
    entry["name"] = name;
    entry["release"]["version"] = version;
    return entry;
  };
  write_catalog(json::array(
      {named(testing::catalog_entry("notepad-ru", testing::package(url("ru.exe"), sha256_hex(ru))), "Блокнот", "2.0"),
       named(testing::catalog_entry("notepad-ja", testing::package(url("ja.exe"), sha256_hex(ja))), "メモ帳", "2.0"),
       testing::catalog_entry("ink", testing::package(url("ink.exe"), sha256_hex(ink)))}));
  // A file nobody lists already has the ink package's name; so does a stray partial file.
  write_text(downloads() / "ink-1.0.exe", "someone else's file");
  write_text(downloads() / "ink-1.0-2.exe.part", "a stray partial file");
  auto host = start_host();

  struct Case {
    std::string product, filename, bytes;
  } cases[] = {{"notepad-ru", "notepad-ru-2.0.exe", ru}, {"notepad-ja", "notepad-ja-2.0.exe", ja},
               {"ink", "ink-1.0-3.exe", ink}};
  for (const auto& c : cases) {
    std::string id = host->call("request_download", {{"productId", c.product}, {"platform", "windows"}})["ok"];
    auto record = host->wait_for_end(id);
    EXPECT_EQ(record["state"], "ready") << c.product << record;
    EXPECT_EQ(record["filename"], c.filename);
    EXPECT_EQ(read_text(downloads() / c.filename), c.bytes) << c.product;
  }
  EXPECT_EQ(read_text(downloads() / "ink-1.0.exe"), "someone else's file");
}

// The partial file already holds the whole package (a stop or a crash after the last byte):
// a Range request past its end answers 416, which must not fail the download for ever.
TEST_F(OwnershipTest, ACompletePartialFileIsVerifiedInsteadOfFailingWith416) {
  std::string body = testing::package_bytes(300'000, 6);
  serve({{"ink.exe", body}});
  struct Case {
    const char* name;
    std::string partial;
    std::uint64_t catalog_size;
    const char* requests;  // what nginx saw, in order
  } cases[] = {
      {"complete and right, size unknown", body, 0, "/ink.exe bytes=300000- 416\n"},
      {"complete and right, size known", body, body.size(), ""},
      {"longer and wrong", body + "trailing junk", 0, "/ink.exe bytes=300013- 416\n/ink.exe - 200\n"},
      {"as long and wrong", testing::package_bytes(300'000, 7), body.size(), "/ink.exe - 200\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folders.data);
    auto package = testing::package(url("ink.exe"), sha256_hex(body));
    package["sizeBytes"] = c.catalog_size;
    write_catalog(json::array({testing::catalog_entry("ink", package)}));
    write_text(downloads() / "ink-1.0.exe.part", c.partial);
    write_text(folders.data / "download-history.json",
               json::array({{{"id", "d1"}, {"productId", "ink"}, {"name", "ink"}, {"version", "1.0"},
                             {"platform", "windows"}, {"filename", "ink-1.0.exe"}, {"state", "failed"},
                             {"bytes", c.partial.size()}}})
                   .dump());
    std::string log_before = nginx->access_log();
    auto host = start_host();
    ASSERT_EQ(host->call("resume_download", {{"id", "d1"}})["ok"], true);
    auto record = host->wait_for_end("d1");
    EXPECT_EQ(record["state"], "ready") << record;
    EXPECT_EQ(read_text(downloads() / "ink-1.0.exe"), body);
    EXPECT_FALSE(fs::exists(downloads() / "ink-1.0.exe.part"));
    EXPECT_EQ(nginx->access_log().substr(log_before.size()), c.requests);
  }
}

// A run that renamed the verified package but could not save "ready" (a full disk, a crash)
// leaves the package under its final name: Continue verifies it instead of fetching again.
TEST_F(OwnershipTest, ContinueTakesAVerifiedPackageThatIsAlreadyInPlace) {
  std::string body = testing::package_bytes(400'000, 2);
  serve({{"elsewhere.exe", "the package is no longer served"}});
  write_catalog(json::array({testing::catalog_entry("ink", testing::package(url("ink.exe"), sha256_hex(body)))}));
  struct Case {
    const char* label;
    std::string on_disk;
    const char* state;
  } cases[] = {
      {"the package itself", body, "ready"},
      {"other bytes under its name", testing::package_bytes(400'000, 3), "failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(folders.data);
    write_text(downloads() / "ink-1.0.exe", c.on_disk);
    write_text(folders.data / "download-history.json",
               json::array({{{"id", "d1"}, {"productId", "ink"}, {"name", "ink"}, {"version", "1.0"},
                             {"platform", "windows"}, {"filename", "ink-1.0.exe"}, {"state", "verifying"},
                             {"bytes", body.size()}}})
                   .dump());
    auto host = start_host();
    ASSERT_EQ(host->call("resume_download", {{"id", "d1"}})["ok"], true);
    auto record = host->wait_for_end("d1");
    EXPECT_EQ(record["state"], c.state) << record;
    if (std::string(c.state) == "ready") {
      EXPECT_EQ(record["bytes"], body.size());
      EXPECT_EQ(record["filePath"], testing::host_path(downloads() / "ink-1.0.exe"));
    } else {
      EXPECT_EQ(record["error"], "Package server returned HTTP 404 Not Found.");
    }
  }
}

// Paths are stored and read back as UTF-8, whatever the system's narrow code page.
TEST_F(OwnershipTest, ADataFolderWithANonAsciiNameKeepsItsPathsExact) {
  std::string body = testing::package_bytes(50'000, 8);
  serve({{"ink.exe", body}});
  write_catalog(json::array({testing::catalog_entry("ink", testing::package(url("ink.exe"), sha256_hex(body)))}));
  folders.data = folder.path() / fs::path(u8"Données データ");
  auto host = start_host();
  std::string id = host->call("request_download", {{"productId", "ink"}, {"platform", "windows"}})["ok"];
  auto record = host->wait_for_end(id);
  ASSERT_EQ(record["state"], "ready") << record;
  fs::path expected = downloads() / "ink-1.0.exe";
  EXPECT_EQ(record["filePath"], testing::host_path(expected));
  EXPECT_EQ(host->call("launch_install", {{"id", id}})["ok"], true);
  bool opened = false;
  for (const auto& event : host->events())
    opened = opened || (event["event"] == "os:open" && event["payload"] == record["filePath"]);
  EXPECT_TRUE(opened);
  EXPECT_EQ(host->call("remove_download", {{"id", id}, {"deleteFile", true}})["ok"], true);
  EXPECT_FALSE(fs::exists(expected));
}

struct LocalOwnershipTest : ::testing::Test {
  testing::TempFolder folder;
  AppHandle app;
  AppState state{app};
  fs::path downloads() const { return folder / "data" / "downloads"; }
  void SetUp() override {
    app.folders.resource_folder = folder / "resources";
    app.folders.app_data_folder = folder / "data";
    fs::create_directories(downloads());
  }
  DownloadRecord record(const std::string& id, const std::string& state_name, const std::string& filename) {
    DownloadRecord r;
    r.id = id;
    r.product_id = "ink";
    r.name = "ink";
    r.version = "1.0";
    r.platform = "windows";
    r.filename = filename;
    r.state = state_from_text(state_name);
    return r;
  }
};

// A history from before names were unique can hold two records with one file name.
TEST_F(LocalOwnershipTest, RemovingARecordKeepsTheFilesAnotherRecordNames) {
  auto ready = record("r", "ready", "ink-1.0.exe");
  ready.file_path = (downloads() / "ink-1.0.exe").string();
  state.downloads.lock().replace_all({ready, record("f", "failed", "ink-1.0.exe"), record("o", "failed", "own.exe")});
  write_text(downloads() / "ink-1.0.exe", "verified");
  write_text(downloads() / "own.exe.part", "partial");

  EXPECT_EQ(remove_download(app, state, "f", true).value(), true);
  EXPECT_EQ(read_text(downloads() / "ink-1.0.exe"), "verified");
  EXPECT_EQ(remove_download(app, state, "o", true).value(), true);
  EXPECT_FALSE(fs::exists(downloads() / "own.exe.part"));
  EXPECT_EQ(remove_download(app, state, "r", true).value(), true);
  EXPECT_FALSE(fs::exists(downloads() / "ink-1.0.exe"));
}

// The removal is saved before any file goes: when it cannot be saved, the record and its
// files both stay, and a crash between the two can leave a file without a record, never a
// "ready" record without its file.
TEST_F(LocalOwnershipTest, RemoveWithDeleteKeepsTheFilesWhenTheRemovalCannotBeSaved) {
  auto ready = record("r", "ready", "ink-1.0.exe");
  ready.file_path = (downloads() / "ink-1.0.exe").string();
  state.downloads.lock().replace_all({ready});
  write_text(downloads() / "ink-1.0.exe", "verified");
  // A folder with a file in it at the save file's name: no save can be written.
  write_text(folder / "data" / "download-history.json.tmp" / "blocker", "x");

  auto removed = remove_download(app, state, "r", true);
  ASSERT_FALSE(removed);
  EXPECT_EQ(read_text(downloads() / "ink-1.0.exe"), "verified");
  EXPECT_NE(state.downloads.lock().find("r"), nullptr);

  fs::remove_all(folder / "data" / "download-history.json.tmp");
  EXPECT_EQ(remove_download(app, state, "r", true).value(), true);
  EXPECT_FALSE(fs::exists(downloads() / "ink-1.0.exe"));
  EXPECT_EQ(read_text(folder / "data" / "download-history.json"), "[]");
}

// A remove racing a request that continues the same record: either the remove wins and the
// request finds no record, or the request wins and the remove is refused. Never a transfer
// whose record is gone.
TEST_F(LocalOwnershipTest, RemoveAndContinueNeverLeaveATransferWithoutItsRecord) {
  testing::SilentListener silent;  // a transfer waits for its response until it is stopped
  write_text(folder / "resources" / "catalog.json",
             json::array({testing::catalog_entry(
                              "ink", testing::package("https://127.0.0.1:" + std::to_string(silent.port()) + "/ink.exe",
                                                      std::string(64, 'a'), {"127.0.0.1"}))})
                 .dump());
  auto active = [&] {
    std::vector<std::string> ids;
    for (const auto& r : state.downloads.copy())
      if (r.state == "queued" || r.state == "stopping") ids.push_back(r.id);
    return ids;
  };
  for (int round = 0; round < 30; ++round) {
    state.downloads.lock().replace_all({record("d", "failed", "ink-1.0.exe")});
    write_text(downloads() / "ink-1.0.exe.part", std::string(1 << 20, 'x'));
    Result<bool> removed = false;
    std::thread remover([&] { removed = remove_download(app, state, "d", true); });
    auto requested = accept_package_request(app, state, "ink", "windows");
    remover.join();
    bool listed = state.downloads.lock().find("d") != nullptr;
    if (removed && *removed) {
      EXPECT_FALSE(listed);
      if (requested) {
        EXPECT_NE(*requested, "d") << "round " << round << ": a transfer runs for a removed record";
      }
    } else {
      EXPECT_EQ(removed.error(), "Stop the download before removing it.");
      EXPECT_TRUE(listed);
    }
    for (const auto& id : active()) (void)cancel_download(app, state, id);
    for (int i = 0; i < 400 && !active().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(active().empty());
  }
}

}  // namespace
}  // namespace quillmere
