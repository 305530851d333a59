// The web view's download hook, driven through the headless host's hook lines against the
// shipped catalog: which downloads the web view may perform and what the shell is told.
#include <gtest/gtest.h>

#include "downloads/download_hook.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/headless_host.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere {
namespace {

using nlohmann::json;

// This URL is listed in the shipped catalog; the ready-record test uses it.
constexpr const char* kListedInstaller =
    "https://github.com/notepad-plus-plus/notepad-plus-plus/releases/download/v8.8/npp.8.8.Installer.x64.exe";

// The extension comes from the URL's path, lowercased. When the last segment has no dot, the text
// after the path's last dot, or the whole path, comes back instead, and a string that is not a URL
// gives "".
TEST(DownloadHook, PackageExtensionComesFromThePathOnly) {
  struct Case { const char* url; const char* extension; bool package; };
  const Case cases[] = {
      {"https://example.org/tool-1.2.msi", "msi", true},
      {"https://example.org/tool-1.2.msix", "msix", false},
      {"https://example.org/Setup.EXE?lang=en#x", "exe", true},
      {"https://example.org/app.dmg", "dmg", true},
      {"https://example.org/files/app.Zip", "zip", true},
      {"https://example.org/app.apk", "apk", true},
      {"https://example.org/download?file=setup.exe", "/download", false},  // the query names no extension
      {"https://example.org/v1.2/download", "2/download", false},
      {"https://example.org/a%2Eexe", "/a%2eexe", false},  // an escaped dot is no dot: the whole path
      {"not a url", "", false},
  };
  for (const auto& c : cases) {
    // Only some extensions count as packages: msix, path fragments and "" do not.
    EXPECT_EQ(package_extension(c.url), c.extension) << c.url;
    EXPECT_EQ(is_package_extension(package_extension(c.url)), c.package) << c.url;
  }
}

struct HookTest : ::testing::Test {
  testing::TempFolder folder;
  testing::HeadlessFolders folders{folder / "resources", folder / "data", folder / "tmp"};
  void SetUp() override {
    // The shipped catalog is copied from the source tree, so the hook is tested against the real
    // listing.
    testing::write_text(folders.resources / "catalog.json",
                        testing::read_text(std::filesystem::path(QUILLMERE_SOURCE_DIR) / "resources/catalog.json"));
  }
  // Sends a download-started hook line with id 5 and returns the host's raw answer.
  json hook(testing::HeadlessHost& host, const std::string& url) {
    return host.send_raw(json{{"id", 5}, {"hook", "download-started"}, {"url", url}}.dump());
  }
};

TEST_F(HookTest, OtherFilesAreLeftToTheWebViewAndNothingIsRecorded) {
  testing::HeadlessHost host(folders);
  for (const char* url : {"https://example.org/tool-1.2.msix", "https://example.org/download?file=setup.exe",
                          "https://example.org/readme.txt"}) {
    // Files that are not packages are allowed, and so is any download-finished hook. Nothing is
    // published or recorded.
    EXPECT_EQ(hook(host, url), json::parse(R"({"id":5,"ok":"allow"})")) << url;
  }
  EXPECT_EQ(host.send_raw(R"({"id":6,"hook":"download-finished","url":"https://example.org/a.zip"})"),
            json::parse(R"({"id":6,"ok":"allow"})"));
  EXPECT_TRUE(host.events().empty());
  EXPECT_EQ(host.call("list_downloads")["ok"], json::array());
}

TEST_F(HookTest, AnUnlistedPackageIsCancelledAndTheShellIsTold) {
  testing::HeadlessHost host(folders);
  EXPECT_EQ(hook(host, "https://downloads.example.org/portable-tool.zip"), json::parse(R"({"id":5,"ok":"cancel"})"));
  // Uppercase EXE is still a package, so it is canceled like the zip.
  EXPECT_EQ(hook(host, "https://downloads.example.org/SETUP.EXE"), json::parse(R"({"id":5,"ok":"cancel"})"));
  ASSERT_EQ(host.events().size(), 2u);
  for (const auto& event : host.events()) {
    // Each cancellation publishes the same intercept-error event with the sentence for unlisted
    // URLs.
    EXPECT_EQ(event, (json{{"event", "downloads:intercept-error"},
                           {"payload", "This download URL is not an approved catalog package."}}));
  }
  EXPECT_EQ(host.call("list_downloads")["ok"], json::array());
}

TEST_F(HookTest, APackageAlreadyReadyIsCancelledWithoutASecondRecord) {
  // This history record is ready for the listed installer, and its 100-byte file is written beside
  // it, so the host loads it at start.
  const json ready = {{"id", "0b7d3f8e-9a51-4c2e-8d7f-1e2a3b4c5d6e"},
                      {"productId", "github-notepad-plus-plus"},
                      {"name", "Notepad++"},
                      {"version", "8.8"},
                      {"platform", "windows"},
                      {"architecture", "x64"},
                      {"filename", "npp.8.8.Installer.x64.exe"},
                      {"state", "ready"},
                      {"bytes", 100},
                      {"totalBytes", 100},
                      {"error", nullptr},
                      {"filePath", testing::host_path(folders.data / "downloads" / "npp.8.8.Installer.x64.exe")}};
  testing::write_text(folders.data / "downloads" / "npp.8.8.Installer.x64.exe", std::string(100, 'x'));
  testing::write_text(folders.data / "download-history.json", json::array({ready}).dump());
  testing::HeadlessHost host(folders);
  // The listed package is canceled because it is already ready, with one event and no second
  // record.
  EXPECT_EQ(hook(host, kListedInstaller), json::parse(R"({"id":5,"ok":"cancel"})"));
  ASSERT_EQ(host.events().size(), 1u);
  EXPECT_EQ(host.events()[0], (json{{"event", "downloads:intercept-error"},
                                    {"payload", "This package is already in your download list."}}));
  EXPECT_EQ(host.call("list_downloads")["ok"].size(), 1u);
}

TEST_F(HookTest, BadHookLinesAreAnsweredWithTheirId) {
  testing::HeadlessHost host(folders);
  // A line with no url and a hook name the host does not handle are both answered with "err".
  EXPECT_TRUE(host.send_raw(R"({"id":7,"hook":"download-started"})").contains("err"));
  EXPECT_TRUE(host.send_raw(R"({"id":8,"hook":"download-paused","url":"https://a.example/x.zip"})").contains("err"));
  // A non-package file is allowed even from the same host.
  EXPECT_EQ(host.send_raw(R"({"id":9,"hook":"download-started","url":"https://a.example/x.pdf"})")["ok"], "allow");
}

}  // namespace
}  // namespace quillmere
