// Data folders whose paths stress the platform layer: characters outside the ANSI code page
// (Windows hands main() a lossy narrow command line) and paths longer than MAX_PATH. Under Wine
// the host receives them in Windows' own form, drive letter and backslashes.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/file_helpers.hpp"
#include "tests/support/headless_host.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(DataFolderPathsTest, HostKeepsItsFilesAndReportsPathsInAnyFolder) {
  std::string long_name;
  for (int i = 0; i < 12; ++i) long_name += "/a-rather-long-folder-name";
  const struct {
    const char* name;
    fs::path relative;
  } cases[] = {
      {"non-ASCII", fs::path(u8"Données été 数据 ✓")},
      {"longer than MAX_PATH", fs::path("deep" + long_name)},
  };
  for (const auto& c : cases) {
    testing::TempFolder folder;
    fs::path base = folder.path() / c.relative;
    testing::HeadlessFolders folders{base / "resources", base / "roaming", base / "tmp"};
    fs::create_directories(folders.resources);
    testing::HeadlessHost host(folders);
    EXPECT_EQ(host.call("list_downloads")["ok"], json::array()) << c.name;
    EXPECT_EQ(testing::read_text(folders.data / "download-history.json"), "[]") << c.name;

    fs::path package = base / "package ü.exe";
    testing::write_text(package, "MZ");
    EXPECT_EQ(host.call("open_package", {{"path", testing::host_path(package)}})["ok"], nullptr) << c.name;
    ASSERT_FALSE(host.events().empty()) << c.name;
    EXPECT_EQ(host.events().back()["payload"], testing::host_path(package)) << c.name;
  }
}

}  // namespace
}  // namespace quillmere
