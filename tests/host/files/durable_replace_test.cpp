// Saving the program's own files on a full disk and on a read-only folder: a failed save answers
// the system's own text and never costs the file that was there.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "downloads/download_history.hpp"
#include "host/files.hpp"
#include "host/save_health.hpp"
#include "host/setup.hpp"
#include "install/install_log.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/headless_host.hpp"
#include "tests/support/scripted_server.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/test_authority.hpp"

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::read_text;
using testing::write_text;

const std::string kNoSpace = std::generic_category().message(ENOSPC);
const std::string kReadOnly = std::generic_category().message(EROFS);

DownloadRecord download(int n) {
  DownloadRecord r;
  r.id = "id-" + std::to_string(n);
  r.product_id = "github-ink";
  r.name = "Ink";
  r.version = "1.2";
  r.platform = "windows";
  r.filename = "Ink-1.2.exe";
  r.state = DownloadState::Ready;
  return r;
}

InstallRecord install(int n) {
  return {"id-" + std::to_string(n), "product-" + std::to_string(n), "Ink", "1.2", "windows", "/d/p.exe", "/opt/ink",
          std::nullopt, "1765600000"};
}

// A small tmpfs of our own, so the test can fill it up and make it read-only. Mounting needs
// root, which the CI machine has.
struct SmallDiskTest : ::testing::Test {
  testing::TempFolder folder;
  fs::path disk = folder / "disk";
  fs::path data = disk / "data";
  bool mounted = false;
  AppHandle app;

  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root; run as root to test full and read-only disks";
    fs::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=512k,mode=0755") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    mounted = true;
    fs::create_directories(data);
    app.folders.app_data_folder = data;
  }
  void TearDown() override {
    if (mounted) ::umount2(disk.c_str(), MNT_DETACH);
  }

  // Takes every free block, so the next write fails with "No space left on device".
  void fill_disk() {
    std::ofstream filler(disk / "filler", std::ios::binary);
    std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
  }
  void make_read_only() { ASSERT_EQ(::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0); }
  bool has_temporary_file() const {
    for (const auto& entry : fs::directory_iterator(data))
      if (entry.path().filename().string().ends_with(".tmp")) return true;
    return false;
  }
};

TEST_F(SmallDiskTest, AFullDiskFailsEverySaveAndKeepsEveryPreviousFile) {
  std::vector<DownloadRecord> history{download(1), download(2)};
  ASSERT_TRUE(save_download_history(app, history));
  ASSERT_TRUE(save_install_log(app, {install(1)}));
  std::string history_bytes = read_text(data / kDownloadHistoryFile);
  std::string log_bytes = read_text(data / kInstallLogFile);
  fill_disk();

  std::vector<DownloadRecord> longer;
  for (int n = 0; n < 50; ++n) longer.push_back(download(n));
  std::vector<InstallRecord> installs;
  for (int n = 0; n < 50; ++n) installs.push_back(install(n));
  auto saved = save_download_history(app, longer);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), kNoSpace);
  auto logged = save_install_log(app, installs);
  ASSERT_FALSE(logged);
  EXPECT_EQ(logged.error(), kNoSpace);

  EXPECT_EQ(read_text(data / kDownloadHistoryFile), history_bytes);
  EXPECT_EQ(read_text(data / kInstallLogFile), log_bytes);
  EXPECT_EQ(load_download_history(app), history);
  EXPECT_FALSE(has_temporary_file());
}

// The user can still open the program to see and clean up: it starts with what it read and
// answers, for the window's notice, that it cannot save and why.
TEST_F(SmallDiskTest, AReadOnlyFolderStillStartsAndSaysWhyNothingIsSaved) {
  ASSERT_TRUE(save_download_history(app, {download(1)}));
  std::string history_bytes = read_text(data / kDownloadHistoryFile);
  make_read_only();
  AppState state{app};
  ASSERT_TRUE(run_setup(app, state));
  EXPECT_EQ(state.downloads.lock().records().size(), 1u);
  EXPECT_EQ(save_health_to_json(), OrderedJson::parse(R"({"canSave":false,"reason":")" + std::string(kReadOnly) + R"("})"));
  EXPECT_EQ(read_text(data / kDownloadHistoryFile), history_bytes);
}

TEST_F(SmallDiskTest, CommandsOnAFullDiskAnswerTheErrorAndKeepTheirFiles) {
  const char* host_name = "catalog.quillmere.test";
  std::string body = "[" + std::string(20000, ' ') + "{\"id\": \"github-ink\"}]";
  testing::ScriptedHttpsServer server{json{{"/catalog.json", {{"status", 200}, {"body", body}}}}};
  testing::HeadlessFolders folders{folder / "resources", data, {}};
  write_text(folders.resources / "catalog.json", "[]");
  write_text(folders.resources / "app-config.json",
             json{{"mode", "database"}, {"siteUrl", "https://catalog.quillmere.test/"},
                  {"databaseUrl", "https://catalog.quillmere.test/catalog.json"}}.dump());
  write_text(data / "catalog.json", "[{\"id\": \"before\"}]");
  ASSERT_TRUE(save_install_log(app, {install(1)}));
  std::string log_bytes = read_text(data / kInstallLogFile);
  auto canceled = download(1);
  canceled.state = DownloadState::Canceled;
  ASSERT_TRUE(save_download_history(app, {canceled}));
  std::string history_bytes = read_text(data / kDownloadHistoryFile);
  testing::HeadlessHost host(folders, {"--ca-file", testing::test_authority().ca_file.string(), "--connect-to",
                                       server.connect_to(host_name)});
  ASSERT_EQ(host.call("list_installs")["ok"].size(), 1u);
  fill_disk();
  EXPECT_EQ(host.call("refresh_catalog")["err"], kNoSpace);
  EXPECT_EQ(host.call("remove_install_record", {{"productId", "product-1"}})["err"], kNoSpace);
  EXPECT_EQ(host.call("remove_download", {{"id", "id-1"}, {"deleteFile", false}})["err"], kNoSpace);
  EXPECT_EQ(read_text(data / kDownloadHistoryFile), history_bytes);
  EXPECT_EQ(read_text(data / "catalog.json"), "[{\"id\": \"before\"}]");
  EXPECT_EQ(read_text(data / kInstallLogFile), log_bytes);
  EXPECT_FALSE(has_temporary_file());
}

}  // namespace
}  // namespace quillmere
