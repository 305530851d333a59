// Another local user who can write the downloads and data folders plants links, FIFOs and files
// of his own at the names the host is about to write: none is followed, waited on or taken up.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "host/platform/owned_file.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/headless_host.hpp"
#include "tests/support/nginx_server.hpp"
#include "tests/support/package_catalog.hpp"
#include "tests/support/second_user.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/test_authority.hpp"

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::read_text;
using testing::write_text;

constexpr const char* kHost = "dl.quillmere.test";
// After every case these bytes are compared, to show that nothing was written through a planted
// link.
constexpr const char* kVictimBytes = "the user's own file, which no download may touch\n";

struct HostileFolderTest : ::testing::Test {
  testing::TempFolder folder;
  testing::HeadlessFolders folders{folder / "resources", folder / "data", folder / "tmp"};
  std::unique_ptr<testing::NginxServer> nginx;
  // Stays empty when no second user can be made; SetUp then skips the test.
  std::optional<testing::SecondUser> other;
  fs::path victim = folder / "victim.txt";
  std::string body = testing::package_bytes(3'000'000, 4);

  fs::path downloads() const { return folders.data / "downloads"; }

  void SetUp() override {
    other = testing::second_user();
    if (!other) GTEST_SKIP() << "needs root to create a second local user";
    write_text(folder / "www" / "ink.exe", body);
    nginx = std::make_unique<testing::NginxServer>(folder / "www");
    auto package = testing::package(std::string("https://") + kHost + "/ink.exe", testing::sha256_hex(body));
    // "pen" shares ink's package. Its download after each refused case shows the host is still
    // free to work.
    write_text(folders.resources / "catalog.json",
               json::array({testing::catalog_entry("ink", package), testing::catalog_entry("pen", package)}).dump());
    write_text(victim, kVictimBytes);
    // Both folders open to everyone, without the sticky bit: the other user may add and
    // replace names in them at will.
    fs::create_directories(downloads());
    // Every permission bit, including others' write, is set on these folders without the sticky
    // bit. The other user can then create, replace and remove names that this user owns.
    fs::permissions(folder.path(), fs::perms::all);
    fs::permissions(folders.data, fs::perms::all);
    fs::permissions(downloads(), fs::perms::all);
  }

  std::unique_ptr<testing::HeadlessHost> start_host() {
    return std::make_unique<testing::HeadlessHost>(
        folders, std::vector<std::string>{"--ca-file", testing::test_authority().ca_file.string(), "--connect-to",
                                          nginx->connect_to(kHost)});
  }
  // The single record "d1" is failed with 0 bytes, so Continue has to open the ink-1.0.exe.part
  // name that each case plants.
  void write_failed_record() {
    write_text(folders.data / "download-history.json",
               json::array({{{"id", "d1"}, {"productId", "ink"}, {"name", "ink"}, {"version", "1.0"},
                             {"platform", "windows"}, {"filename", "ink-1.0.exe"}, {"state", "failed"},
                             {"bytes", 0}}})
                   .dump());
  }
  // The action runs as the other user and must return 0, matching the 0 that symlink and mkfifo
  // return on success.
  void as_other_user(const std::function<int()>& action) { ASSERT_EQ(testing::run_as(*other, action), 0); }
};

TEST_F(HostileFolderTest, ContinueRefusesAPartialFileThatIsNotARegularFileOfTheUser) {
  fs::path part = downloads() / "ink-1.0.exe.part";
  struct Case {
    const char* label;
    std::function<int()> plant;  // run as the other user
  } cases[] = {
      {"a link to another file", [&] { return ::symlink(victim.c_str(), part.c_str()); }},
      {"a FIFO", [&] { return ::mkfifo(part.c_str(), 0666); }},
      {"a file of the other user", [&] {
         FILE* file = std::fopen(part.c_str(), "w");
         // Gives 0 only when opening, writing and closing all succeed, so a failed plant fails the
         // case through as_other_user.
         return file && std::fputs("his bytes", file) >= 0 && std::fclose(file) == 0 ? 0 : 1;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts without the previous case's planted partial file and without the pen file
    // it downloaded.
    fs::remove(part);
    fs::remove(downloads() / "pen-1.0.exe");
    write_failed_record();
    as_other_user(c.plant);
    auto host = start_host();
    ASSERT_EQ(host->call("resume_download", {{"id", "d1"}})["ok"], true);
    // A FIFO that was waited on would hold the transfer (and the network thread) for ever.
    auto record = host->wait_for_end("d1", std::chrono::seconds(10));
    EXPECT_EQ(record["state"], "failed") << record;
    EXPECT_EQ(record["error"], platform::kNotOurFile) << record;
    EXPECT_EQ(read_text(victim), kVictimBytes);
    // A refused partial file must not turn into a final package.
    EXPECT_FALSE(fs::exists(downloads() / "ink-1.0.exe"));
    // The host answers and can still download: nothing is stuck.
    std::string id = host->call("request_download", {{"productId", "pen"}, {"platform", "windows"}})["ok"];
    auto fresh = host->wait_for_end(id);
    EXPECT_EQ(fresh["state"], "ready") << fresh;
  }
}

TEST_F(HostileFolderTest, SaveFilesReplaceWhatIsPlantedAtTheirNameAndNeverFollowIt) {
  fs::path planted = folders.data / "download-history.json.tmp";
  // A link at the temporary history name points to the victim, so a save that followed it would
  // overwrite the victim file.
  as_other_user([&] { return ::symlink(victim.c_str(), planted.c_str()); });
  auto host = start_host();
  std::string id = host->call("request_download", {{"productId", "ink"}, {"platform", "windows"}})["ok"];
  ASSERT_EQ(host->wait_for_end(id)["state"], "ready");
  EXPECT_EQ(read_text(victim), kVictimBytes);
  auto saved = json::parse(read_text(folders.data / "download-history.json"));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0]["state"], "ready");
  // The saved history is not the planted link moved into place, so the save replaced the planted
  // name with a file of its own.
  EXPECT_FALSE(fs::is_symlink(folders.data / "download-history.json"));
}

}  // namespace
}  // namespace quillmere
