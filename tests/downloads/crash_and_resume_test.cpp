// The host killed in the middle of a transfer, started again, and the download continued;
// and a downloads folder that fills up.
#include <gtest/gtest.h>

#include <sys/mount.h>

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

// Both tests share this setup: a temporary tree with resources, data and temp folders, one 3 MiB
// package and a local web server that serves it under /slow/ at a limited rate, so a transfer
// lasts long enough to be killed partway.
struct CrashTest : ::testing::Test {
  testing::TempFolder folder;
  testing::HeadlessFolders folders{folder / "resources", folder / "data", folder / "tmp"};
  // 3 * 1024 * 1024 bytes: at the 1m rate limit the transfer takes about three seconds, and it is
  // far larger than the 512k tmpfs used by the full-disk test.
  std::string body = testing::package_bytes(3 * 1024 * 1024, 5);
  std::unique_ptr<testing::NginxServer> nginx;

  void SetUp() override {
    testing::write_text(folder / "www" / "slow" / "ink.exe", body);
    nginx = std::make_unique<testing::NginxServer>(folder / "www", "location /slow/ { limit_rate 1m; }");
    // The catalog holds one entry, "ink", whose digest is that of body, so a finished file counts
    // only if it matches byte for byte.
    testing::write_text(folders.resources / "catalog.json",
                        json::array({testing::catalog_entry(
                                         "ink", testing::package("https://dl.quillmere.test/slow/ink.exe",
                                                                 testing::sha256_hex(body)))})
                            .dump());
  }
  // Each call starts a new host process on the same folders, so the history a killed host left
  // behind is what the next host loads. The CA file and --connect-to point the catalog's host name
  // at the local server.
  std::unique_ptr<HeadlessHost> start_host() {
    return std::make_unique<HeadlessHost>(
        folders, std::vector<std::string>{"--ca-file", testing::test_authority().ca_file.string(), "--connect-to",
                                          nginx->connect_to("dl.quillmere.test")});
  }
  // This is the partial file written during a transfer; its size decides when the kill happens.
  fs::path partial() const { return folders.data / "downloads" / "ink-1.0.exe.part"; }
};

TEST_F(CrashTest, AKilledTransferIsStoppedAtTheNextStartAndContinuesWithARangeRequest) {
  auto host = start_host();
  std::string id = host->call("request_download", {{"productId", "ink"}, {"platform", "windows"}})["ok"];
  host->wait_for_state(id, "downloading");
  // Polls every 20 ms until 1 MiB is on disk. With an error_code, file_size returns the largest
  // value when the file does not exist yet, which passes the size test, so the error must be
  // checked on its own to keep waiting.
  for (std::error_code error; fs::file_size(partial(), error) < 1024 * 1024 || error;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The process is killed rather than closed, so the host cannot record the end of the transfer.
  host->process().kill();
  host.reset();
  // The restarted host must report exactly this many bytes and must request the rest starting at
  // this offset.
  auto kept = fs::file_size(partial());

  host = start_host();
  // The single record must come back as canceled, with the resume sentence and the byte count of
  // the partial file.
  auto listed = host->call("list_downloads")["ok"];
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["state"], "canceled");
  EXPECT_EQ(listed[0]["error"], "The app closed before the download finished. Continue to resume.");
  EXPECT_EQ(listed[0]["bytes"].get<std::uint64_t>(), kept);

  EXPECT_EQ(host->call("resume_download", {{"id", id}})["ok"], true);
  auto ready = host->wait_for_state(id, "ready");
  EXPECT_EQ(ready["bytes"], body.size());
  EXPECT_EQ(testing::read_text(folders.data / "downloads" / "ink-1.0.exe"), body);
  // The server log must show a range request starting at the kept offset, answered with 206, which
  // proves the download continued instead of starting over.
  EXPECT_NE(nginx->access_log().find("/slow/ink.exe bytes=" + std::to_string(kept) + "- 206"), std::string::npos)
      << nginx->access_log();

  // With deleteFile, the finished file goes too, and the list reloaded afterwards is empty.
  EXPECT_EQ(host->call("remove_download", {{"id", id}, {"deleteFile", true}})["ok"], true);
  EXPECT_FALSE(fs::exists(folders.data / "downloads" / "ink-1.0.exe"));
  EXPECT_EQ(host->call("list_downloads")["ok"], json::array());  // reloaded from an empty history
}

TEST_F(CrashTest, AFullDiskFailsTheDownloadBeforeItsFirstByte) {
  fs::create_directories(folders.data / "downloads");
  // A 512k tmpfs is smaller than the 3 MiB package. Mounting needs privileges, so without them the
  // test is skipped.
  if (mount("tmpfs", (folders.data / "downloads").c_str(), "tmpfs", 0, "size=512k") != 0)
    GTEST_SKIP() << "mounting a small tmpfs needs CAP_SYS_ADMIN";
  // The destructor detaches the mount even when an expectation fails, so the temporary folder can
  // be removed afterwards.
  struct Unmount {
    fs::path path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{folders.data / "downloads"};
  auto host = start_host();
  std::string id = host->call("request_download", {{"productId", "ink"}, {"platform", "windows"}})["ok"];
  auto failed = host->wait_for_state(id, "failed");
  EXPECT_TRUE(failed["error"].get<std::string>().starts_with(
      "There is not enough free space on the disk for this download (3 MiB needed, "))
      << failed;
  // The history must still be valid JSON after the failure, even on a full disk.
  EXPECT_TRUE(json::accept(testing::read_text(folders.data / "download-history.json")));
}

}  // namespace
}  // namespace quillmere
