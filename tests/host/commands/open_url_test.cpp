// `open_url` hands https links to the system's browser and refuses every other address.
#include <gtest/gtest.h>

#include "tests/support/headless_host.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere {
namespace {

using nlohmann::json;

TEST(OpenUrlTest, OnlyHttpsLinksReachTheBrowser) {
  testing::TempFolder folder;
  testing::HeadlessFolders folders{folder / "resources", folder / "data", folder / "tmp"};
  std::filesystem::create_directories(folders.resources);
  testing::HeadlessHost host(folders);
  constexpr const char* kRefused = "Only https links can be opened.";
  struct Case {
    const char* url;
    const char* handed_over;  // null when refused
  };
  const Case cases[] = {
      {"https://github.com/example/repo", "https://github.com/example/repo"},
      {"HTTPS://Example.ORG/notes?v=2#top", "https://example.org/notes?v=2#top"},
      {"  https://example.org/a b", "https://example.org/a%20b"},
      {"http://example.org/", nullptr},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"quillmere://localhost/site/index.html", nullptr},
      {"https://user:secret@example.org/", nullptr},
      {"/relative/page", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    host.clear_events();
    auto answer = host.call("open_url", {{"url", c.url}});
    if (c.handed_over) {
      EXPECT_EQ(answer["ok"], nullptr) << c.url;
      ASSERT_EQ(host.events().size(), 1u) << c.url;
      EXPECT_EQ(host.events()[0], json({{"event", "os:open-url"}, {"payload", c.handed_over}})) << c.url;
    } else {
      EXPECT_EQ(answer["err"], kRefused) << c.url;
      EXPECT_TRUE(host.events().empty()) << c.url;
    }
  }
}

// Settings › Apps goes through the same hand-off, with its one fixed address.
TEST(OpenUrlTest, AppsSettingsOpensWindowsListOfInstalledApps) {
  testing::TempFolder folder;
  testing::HeadlessFolders folders{folder / "resources", folder / "data", folder / "tmp"};
  std::filesystem::create_directories(folders.resources);
  testing::HeadlessHost host(folders);
  EXPECT_EQ(host.call("open_apps_settings")["ok"], nullptr);
  ASSERT_EQ(host.events().size(), 1u);
  EXPECT_EQ(host.events()[0], json({{"event", "os:open-url"}, {"payload", "ms-settings:appsfeatures"}}));
}

}  // namespace
}  // namespace quillmere
