// `open_install_folder` opens the folder of a recorded app, never the app itself.
#include <gtest/gtest.h>

#include "host/platform/utf8_path.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/headless_host.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json install_record(const std::string& product_id, const fs::path& location) {
  return {{"id", "8f0c7a54-3f9e-4d55-9a0e-000000000001"}, {"productId", product_id}, {"name", product_id},
          {"version", "1.0"}, {"platform", "windows"}, {"packagePath", "setup.exe"},
          {"installLocation", platform::utf8_from_path(location)}, {"uninstallerPath", nullptr},
          {"installedAt", "1767225600"}};
}

TEST(OpenInstallFolderTest, OpensTheRecordedFolderOrTheOneHoldingTheExecutable) {
  testing::TempFolder folder;
  testing::HeadlessFolders folders{folder / "resources", folder / "data", folder / "tmp"};
  fs::create_directories(folders.resources);
  const fs::path app_folder = folder / "Apps" / "Editor";
  fs::create_directories(app_folder);
  testing::write_text(app_folder / "editor.exe", "MZ");
  testing::write_text(folders.data / "installed-apps.json",
                      json::array({install_record("by-folder", app_folder),
                                   install_record("by-executable", app_folder / "editor.exe"),
                                   install_record("gone", folder / "Apps" / "Removed")})
                          .dump(2));
  testing::HeadlessHost host(folders);
  struct Case {
    const char* product;
    const char* error;  // null when the folder opens
  };
  const Case cases[] = {
      {"by-folder", nullptr},
      {"by-executable", nullptr},
      {"gone", "The recorded installation location no longer exists."},
      {"unknown", "Installation record not found."},
  };
  for (const auto& c : cases) {
    host.clear_events();
    auto answer = host.call("open_install_folder", {{"productId", c.product}});
    if (c.error) {
      EXPECT_EQ(answer["err"], c.error) << c.product;
      EXPECT_TRUE(host.events().empty()) << c.product;
      continue;
    }
    EXPECT_EQ(answer["ok"], nullptr) << c.product;
    ASSERT_EQ(host.events().size(), 1u) << c.product;
    EXPECT_EQ(host.events()[0], json({{"event", "os:open"}, {"payload", platform::utf8_from_path(app_folder)}})) << c.product;
  }
}

}  // namespace
}  // namespace quillmere
