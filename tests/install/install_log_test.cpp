/*
 * Tests the install log, a JSON array of nine-key records stored at kInstallLogFile in the app
 * data folder. save_install_log writes it, load_install_log reads it, and list_installs,
 * remove_install_record and complete_uninstall keep it in AppState. Saves go through an
 * installed-apps.json.tmp file, so putting a folder at that path makes a save fail and leaves the
 * log as it was. When a new log is saved, an unreadable old one is kept as .damaged, or as
 * .damaged-2 when .damaged already exists. The tests also check that the list in memory never
 * keeps a change the disk refused.
 */
#include "install/install_log.hpp"

#include <gtest/gtest.h>

#include "install/install_recording.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere {
namespace {

using testing::read_text;
using testing::write_text;

// The id is "id-" plus the product id, so two calls for one product give identical records, which
// lets removal of duplicates be checked.
InstallRecord install(std::string product_id, std::optional<std::string> uninstaller = std::nullopt) {
  return {"id-" + product_id, product_id, "Name", "v1", "windows", "/d/p.msi", "C:\\Apps\\P", std::move(uninstaller),
          "1765600000"};
}

struct InstallLogTest : ::testing::Test {
  testing::TempFolder folder;
  AppHandle app;
  AppState state{app};
  // Points the app data folder into the temporary folder before any test body runs.
  void SetUp() override { app.folders.app_data_folder = folder / "data"; }
  std::filesystem::path file() const { return folder / "data" / kInstallLogFile; }
};

// The expected text has a two-space indent, escaped backslashes, a null uninstaller and no
// trailing newline. An empty list gives exactly "[]".
TEST_F(InstallLogTest, WritesNineKeysInOrderWithoutTrailingNewline) {
  ASSERT_TRUE(save_install_log(app, {install("a")}));
  EXPECT_EQ(read_text(file()),
            "[\n  {\n    \"id\": \"id-a\",\n    \"productId\": \"a\",\n    \"name\": \"Name\",\n    \"version\": \"v1\",\n"
            "    \"platform\": \"windows\",\n    \"packagePath\": \"/d/p.msi\",\n"
            "    \"installLocation\": \"C:\\\\Apps\\\\P\",\n    \"uninstallerPath\": null,\n"
            "    \"installedAt\": \"1765600000\"\n  }\n]");
  ASSERT_TRUE(save_install_log(app, {}));
  EXPECT_EQ(read_text(file()), "[]");
}

// A record needs every base key plus installedAt as a string. uninstallerPath may be absent or
// null but not a number, and unknown keys are ignored. A top-level object, or data after the
// array, yields no records at all.
TEST_F(InstallLogTest, ReadsStrictlyAndIgnoresExtraKeys) {
  const std::string base =
      R"("id":"i","productId":"p","name":"n","version":"v","platform":"windows","packagePath":"x","installLocation":"l")";
  struct Case {
    std::string text;
    size_t records;
  };
  const Case cases[] = {
      {"[{" + base + R"(,"installedAt":"1"}])", 1},
      {"[{" + base + R"(,"installedAt":"1","uninstallerPath":null,"extra":[1]}])", 1},
      {"[{" + base + "}]", 0},                          // installedAt missing
      {"[{" + base + R"(,"installedAt":1}])", 0},      // installedAt as a number
      {"[{" + base + R"(,"installedAt":"1","uninstallerPath":5}])", 0},
      {"{}", 0},
      {"[] []", 0},
  };
  for (const auto& c : cases) {
    write_text(file(), c.text);
    EXPECT_EQ(load_install_log(app).size(), c.records) << c.text;
  }
}

// A missing file lists as empty. Removal matches exactly, case included; when nothing matches it
// returns false and leaves the file's write time alone. Removing "a" takes both of its records.
TEST_F(InstallLogTest, ListReloadsAnEmptyLogAndRemoveTakesEveryRecordOfTheProduct) {
  EXPECT_TRUE(list_installs(app, state).empty());
  ASSERT_TRUE(save_install_log(app, {install("a"), install("b", "/u.exe"), install("a")}));
  EXPECT_EQ(list_installs(app, state).size(), 3u);

  auto before = std::filesystem::last_write_time(file());
  EXPECT_EQ(remove_install_record(app, state, "A"), false);  // exact, case-sensitive
  EXPECT_EQ(std::filesystem::last_write_time(file()), before);

  EXPECT_EQ(remove_install_record(app, state, "a"), true);
  auto left = list_installs(app, state);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].uninstaller_path, "/u.exe");
  EXPECT_EQ(remove_install_record(app, state, "b"), true);
  EXPECT_EQ(read_text(file()), "[]");
  EXPECT_TRUE(list_installs(app, state).empty());
}

TEST_F(InstallLogTest, AFailedSaveLeavesTheOldLogWhole) {
  ASSERT_TRUE(save_install_log(app, {install("a"), install("b")}));
  std::string saved = read_text(file());
  // A successful save leaves no .tmp file behind.
  EXPECT_FALSE(std::filesystem::exists(folder / "data" / "installed-apps.json.tmp"));
  // The temporary file cannot be written: the log keeps its content instead of being truncated.
  std::filesystem::create_directories(folder / "data" / "installed-apps.json.tmp");
  EXPECT_FALSE(save_install_log(app, {install("c")}));
  EXPECT_EQ(read_text(file()), saved);
}

// The log in memory is always the log on disk: a change whose save fails is not kept.
TEST_F(InstallLogTest, AChangeTheDiskRefusedIsNotKept) {
  // The blocker folder has a file inside it so it survives a failed save. While it is there, both
  // the removal and the completion fail, and the list keeps two records.
  ASSERT_TRUE(save_install_log(app, {install("a"), install("b")}));
  ASSERT_EQ(list_installs(app, state).size(), 2u);
  std::string saved = read_text(file());
  auto blocker = folder / "data" / "installed-apps.json.tmp";
  // Not empty, so that a failed save's clean-up cannot remove it.
  write_text(blocker / "kept", "");

  EXPECT_FALSE(remove_install_record(app, state, "a"));
  EXPECT_FALSE(complete_uninstall(app, state, "b"));  // its location is gone, but the save fails
  EXPECT_EQ(list_installs(app, state).size(), 2u);
  EXPECT_EQ(read_text(file()), saved);

  // Once the blocker is gone, the same calls succeed and the log ends as "[]".
  std::filesystem::remove_all(blocker);
  EXPECT_EQ(remove_install_record(app, state, "a"), true);
  ASSERT_TRUE(complete_uninstall(app, state, "b"));
  EXPECT_TRUE(list_installs(app, state).empty());
  EXPECT_EQ(read_text(file()), "[]");
}

TEST_F(InstallLogTest, KeepsADamagedLogBesideTheNewOne) {
  // A cut-off log reads as empty. The next save moves its text to .damaged before writing the new
  // log.
  write_text(file(), "[{\"id\": \"cut off in the mid");
  EXPECT_TRUE(list_installs(app, state).empty());
  ASSERT_TRUE(save_install_log(app, {install("a")}));
  EXPECT_EQ(read_text(folder / "data" / "installed-apps.json.damaged"), "[{\"id\": \"cut off in the mid");
  EXPECT_EQ(load_install_log(app).size(), 1u);

  // A readable log, empty or not, is simply replaced; a second damaged one gets its own name.
  ASSERT_TRUE(save_install_log(app, {}));
  ASSERT_TRUE(save_install_log(app, {install("b")}));
  write_text(file(), "[{\"installedAt\": 1}]");
  ASSERT_TRUE(save_install_log(app, {install("c")}));
  EXPECT_EQ(read_text(folder / "data" / "installed-apps.json.damaged-2"), "[{\"installedAt\": 1}]");
  EXPECT_EQ(read_text(folder / "data" / "installed-apps.json.damaged"), "[{\"id\": \"cut off in the mid");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder / "data")) ++files;
  EXPECT_EQ(files, 3u);
}

}  // namespace
}  // namespace quillmere
