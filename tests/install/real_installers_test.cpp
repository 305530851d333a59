// Real installers under Wine, run by the Windows host with the system's opener: an NSIS installer
// built here with makensis, which writes its Uninstall entry and exits with a chosen code, and a
// wixl MSI. The host waits for each, words its exit code, records only the version Windows then
// lists, sees the app in use, and runs a found app's own uninstaller (NSIS's copy of itself and
// msiexec /X). Runs when the Linux tests drive the Windows host (the driver tier).
#include <gtest/gtest.h>

#include "host/platform/utf8_path.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/headless_host.hpp"
#include "tests/support/package_catalog.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/wine_registry.hpp"

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::HeadlessHost;

constexpr const char* kInkKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QuillmereTest.Ink";
constexpr const char* kSlateCode = "{1A2B3C4D-0000-4ABC-8DEF-0123456789AB}";
const fs::path kSources = fs::path(QUILLMERE_SOURCE_DIR) / "tests" / "install" / "installers";

void build(const std::vector<std::string>& command) {
  testing::ChildProcess tool(command);
  auto status = tool.wait(std::chrono::seconds(120));
  ASSERT_EQ(status, 0) << command[0] << ": " << tool.read_all_stderr();
}

// A wine command of the test prefix, as reg.exe is run.
std::vector<std::string> wine(const std::vector<std::string>& arguments) {
  auto command = testing::reg_command();
  command.pop_back();  // "reg"
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

struct RealInstallersTest : ::testing::Test {
  testing::TempFolder folder;
  testing::HeadlessFolders folders{folder / "resources", folder / "data", folder / "tmp"};
  fs::path downloads = folders.data / "downloads";
  fs::path ink_folder = folder / "Ink";

  void SetUp() override {
    if (!testing::headless_is_windows() || fs::path::preferred_separator == '\\')
      GTEST_SKIP() << "runs when the Linux tests drive the Windows host under Wine";
    fs::create_directories(downloads);
    for (const char* version : {"9.0", "9.1"})
      build({"makensis", "-V2", "-DOUT=" + (downloads / ("Ink-" + std::string(version) + ".exe")).string(),
             std::string("-DVERSION=") + version, "-DDIR=" + testing::host_path(ink_folder), (kSources / "ink.nsi").string()});
    // wixl finds the sources beside the .wxs file.
    fs::copy_file(kSources / "slate.wxs", folder / "slate.wxs");
    testing::write_text(folder / "readme.txt", "Slate");
    build({"wixl", "-a", "x64", "-o", (downloads / "Slate-2.4.0.msi").string(), (folder / "slate.wxs").string()});
  }
  void TearDown() override {
    if (!testing::headless_is_windows() || fs::path::preferred_separator == '\\') return;
    testing::try_reg({"delete", kInkKey, "/f"});
    testing::ChildProcess msi(wine({"msiexec", "/x", kSlateCode, "/qn"}));
    msi.wait(std::chrono::seconds(120));
  }

  json download(const std::string& id, const std::string& product, const std::string& name, const std::string& version,
                const std::string& file) {
    return {{"id", id}, {"productId", product}, {"name", name}, {"version", version}, {"platform", "windows"},
            {"architecture", "x64"}, {"filename", file}, {"state", "ready"}, {"bytes", 1}, {"totalBytes", 1},
            {"error", nullptr}, {"filePath", testing::host_path(downloads / file)}};
  }

  // A host on the catalog whose Ink is at `ink_version`, with the three downloads ready.
  std::unique_ptr<HeadlessHost> start(const std::string& ink_version, const std::vector<std::string>& extra = {}) {
    auto listing = [](const std::string& id, const std::string& name, const std::string& publisher, const std::string& version,
                      const fs::path& file, const std::string& format) {
      json entry = testing::catalog_entry(id, testing::package("https://dl.quillmere.test/" + file.filename().string(),
                                                               testing::sha256_hex(testing::read_text(file)), {"dl.quillmere.test"}, format));
      entry["name"] = name;
      entry["publisher"] = publisher;
      entry["platforms"] = {"windows"};
      entry["release"]["version"] = version;
      entry["release"]["packages"]["windows"]["architecture"] = "x64";  // an MSI says which it is for
      return entry;
    };
    testing::write_text(folders.resources / "catalog.json",
                        json::array({listing("ink", "Ink", "Ink Works", ink_version, downloads / ("Ink-" + ink_version + ".exe"), "exe"),
                                     listing("slate", "Slate", "Slate Labs", "2.4.0", downloads / "Slate-2.4.0.msi", "msi")})
                            .dump());
    testing::write_text(folders.data / "download-history.json",
                        json::array({download("d-ink", "ink", "Ink", ink_version, "Ink-" + ink_version + ".exe"),
                                     download("d-slate", "slate", "Slate", "2.4.0", "Slate-2.4.0.msi")})
                            .dump());
    std::vector<std::string> arguments{"--system-opener"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    auto host = std::make_unique<HeadlessHost>(folders, arguments);
    host->call("get_platform");
    return host;
  }

  json launch(HeadlessHost& host, const std::string& exit_code) {
    testing::write_text(downloads / "exit-code.txt", exit_code);
    auto answer = host.call("launch_install", {{"id", "d-ink"}});
    EXPECT_TRUE(answer.contains("ok")) << answer;
    return answer["ok"];
  }
};

TEST_F(RealInstallersTest, AnNsisInstallersExitCodesAndTheVersionWindowsListsDecideWhatIsRecorded) {
  {
    auto host = start("9.0");
    // Cancelled before it wrote anything: nothing to find, nothing recorded.
    EXPECT_EQ(launch(*host, "1"), json({{"exitCode", 1}, {"outcome", "cancelled"}}));
    EXPECT_EQ(host->call("record_detected_install", {{"id", "d-ink"}})["ok"]["record"], nullptr);
    EXPECT_EQ(launch(*host, "0"), true);
    auto found = host->call("record_detected_install", {{"id", "d-ink"}})["ok"];
    EXPECT_EQ(found["listedVersion"], "9.0");
    EXPECT_EQ(found["record"]["version"], "9.0");
    EXPECT_EQ(found["record"]["installLocation"], testing::host_path(ink_folder));
    EXPECT_EQ(found["uninstallerPath"], nullptr);  // it needs its /S
  }
  auto host = start("9.1");
  // The update cancelled, then refused while another installation runs: Windows still lists 9.0,
  // so 9.1 is not recorded and the answer says what is installed.
  EXPECT_EQ(launch(*host, "1602"), json({{"exitCode", 1602}, {"outcome", "cancelled"}}));
  EXPECT_EQ(launch(*host, "1618"), json({{"exitCode", 1618}, {"outcome", "busy"}}));
  auto stale = host->call("record_detected_install", {{"id", "d-ink"}})["ok"];
  EXPECT_EQ(stale["record"], nullptr);
  EXPECT_EQ(stale["listedVersion"], "9.0");
  EXPECT_EQ(stale["installLocation"], testing::host_path(ink_folder));
  EXPECT_EQ(host->call("list_installs")["ok"][0]["version"], "9.0");
  // Installed, but Windows must restart to finish: now 9.1 is listed and recorded.
  EXPECT_EQ(launch(*host, "3010"), json({{"exitCode", 3010}, {"outcome", "restart"}}));
  auto updated = host->call("record_detected_install", {{"id", "d-ink"}})["ok"];
  EXPECT_EQ(updated["listedVersion"], "9.1");
  ASSERT_TRUE(updated["record"].is_object()) << updated;
  EXPECT_EQ(updated["record"]["version"], "9.1");
  EXPECT_EQ(launch(*host, "5"), json({{"exitCode", 5}, {"outcome", "cancelled"}}));
  EXPECT_EQ(launch(*host, "1603"), json({{"exitCode", 1603}, {"outcome", "failed"}}));
}

TEST_F(RealInstallersTest, FoundAppsInUseAreSeenAndTheirOwnUninstallersRemoveThem) {
  auto host = start("9.0");
  ASSERT_EQ(launch(*host, "0"), true);
  auto slate = host->call("launch_install", {{"id", "d-slate"}});
  ASSERT_EQ(slate["ok"], true) << slate;
  auto found = host->call("detect_installs")["ok"];
  ASSERT_EQ(found.size(), 2u) << found;
  EXPECT_EQ(found[0]["productId"], "ink");
  EXPECT_EQ(found[0]["version"], "9.0");
  EXPECT_EQ(found[0]["uninstallable"], true);
  EXPECT_EQ(found[1]["productId"], "slate");
  EXPECT_EQ(found[1]["version"], "2.4.0");
  EXPECT_EQ(found[1]["uninstallable"], true);

  // A program of Ink's folder running: a copy of the headless host, waiting on its input.
  EXPECT_EQ(host->call("is_app_running", {{"productId", "ink"}})["ok"], false);
  fs::copy_file(fs::path(QUILLMERE_SOURCE_DIR) / "build-windows" / "quillmere-headless.exe", ink_folder / "ink.exe");
  {
    testing::ChildProcess running(wine({testing::host_path(ink_folder / "ink.exe"), "--resources", testing::host_path(folders.resources),
                                        "--data", testing::host_path(folder / "other-data")}));
    running.write_line(R"({"id":1,"cmd":"get_platform","args":{}})");
    ASSERT_TRUE(running.read_line(std::chrono::seconds(60)));
    EXPECT_EQ(host->call("is_app_running", {{"productId", "ink"}})["ok"], true);
    EXPECT_EQ(host->call("is_app_running", {{"productId", "slate"}})["ok"], false);
    running.close_input();
    running.wait(std::chrono::seconds(60));
  }
  fs::remove(ink_folder / "ink.exe");

  // NSIS's uninstaller hands over to a copy of itself; msiexec removes the MSI by its code.
  EXPECT_EQ(host->call("open_uninstaller", {{"productId", "ink"}})["ok"], json({{"finished", true}, {"uninstalled", true}}));
  EXPECT_EQ(host->call("open_uninstaller", {{"productId", "slate"}})["ok"], json({{"finished", true}, {"uninstalled", true}}));
  EXPECT_EQ(host->call("detect_installs")["ok"], json::array());
  EXPECT_FALSE(fs::exists(ink_folder));
}

}  // namespace
}  // namespace quillmere
