// Windows' installed-programs list as the host reads it: under Wine the Uninstall keys are
// seeded with reg.exe in both views of HKLM and in HKCU, and the answers are checked exactly.
// On Linux the list is empty and the answers say so.
#include <gtest/gtest.h>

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

constexpr const char* kUninstall = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// One Uninstall entry: `root` "HKLM" or "HKCU", `view` "64", "32" or "" (HKCU has one view).
struct SeededEntry {
  std::string root, view, key;
  std::vector<std::pair<std::string, std::string>> strings;
  bool system_component = false;
  std::vector<std::pair<std::string, std::string>> expandable = {};  // REG_EXPAND_SZ values
};

// Writes the entries and takes them out again at the end, so the prefix stays as it was. A
// Linux host has no registry: nothing is written.
class SeededUninstallKeys {
 public:
  explicit SeededUninstallKeys(std::vector<SeededEntry> entries) {
    if (testing::headless_is_windows()) entries_ = std::move(entries);
    for (const auto& e : entries_) {
      for (const auto& [name, data] : e.strings) testing::run_reg(with_view(e, {"add", path(e), "/v", name, "/t", "REG_SZ", "/d", data, "/f"}));
      for (const auto& [name, data] : e.expandable)
        testing::run_reg(with_view(e, {"add", path(e), "/v", name, "/t", "REG_EXPAND_SZ", "/d", data, "/f"}));
      if (e.system_component) testing::run_reg(with_view(e, {"add", path(e), "/v", "SystemComponent", "/t", "REG_DWORD", "/d", "1", "/f"}));
    }
  }
  ~SeededUninstallKeys() {
    for (const auto& e : entries_) {
      testing::try_reg(with_view(e, {"delete", path(e), "/f"}));
    }
  }

 private:
  static std::string path(const SeededEntry& e) { return e.root + kUninstall + e.key; }
  static std::vector<std::string> with_view(const SeededEntry& e, std::vector<std::string> arguments) {
    if (!e.view.empty()) arguments.push_back("/reg:" + e.view);
    return arguments;
  }
  std::vector<SeededEntry> entries_;
};

json listing(const std::string& id, const std::string& name, const std::string& publisher) {
  return {{"id", id}, {"name", name}, {"publisher", publisher}, {"platforms", {"windows"}},
          {"listingReview", {{"status", "approved"}}}, {"release", {{"version", "9.0"}}}};
}

// With the package whose file the tests write, "x", so that opening it finds it verified.
json ink() {
  json entry = listing("ink", "Ink", "Ink Works");
  entry["release"]["packages"]["windows"] = testing::package("https://dl.quillmere.test/ink.exe", testing::sha256_hex("x"));
  return entry;
}

struct DetectInstallsTest : ::testing::Test {
  testing::TempFolder folder;
  testing::HeadlessFolders folders{folder / "resources", folder / "data", folder / "tmp"};
  void SetUp() override {
    testing::write_text(folders.resources / "catalog.json",
                        json::array({listing("7z", "7-Zip", "Igor Pavlov"), listing("notes", "\xe7\xac\x94\xe8\xae\xb0", "Quillmere"),
                                     listing("npp", "Notepad++", "Notepad++ Team"), listing("obs", "OBS Studio", "OBS Project"),
                                     listing("hb", "HandBrake", "HandBrake Team"), ink()})
                            .dump());
  }
};

TEST_F(DetectInstallsTest, AnswersTheMatchingEntriesOfBothViewsAndTheUserInCatalogOrder) {
  std::string notes = "\xe7\xac\x94\xe8\xae\xb0";  // a name in Chinese
  SeededUninstallKeys seeded({
      {"HKLM", "64", "QuillmereTest.Npp",
       {{"DisplayName", "Notepad++ (64-bit x64)"}, {"DisplayVersion", "8.6"}, {"Publisher", "Notepad++ Team"},
        {"InstallLocation", "C:\\Program Files\\Notepad++"}}},
      {"HKLM", "32", "QuillmereTest.Obs", {{"DisplayName", "OBS Studio"}, {"DisplayVersion", "30.0.2"}, {"Publisher", "OBS Project"}}},
      {"HKCU", "", "QuillmereTest.Notes",
       {{"DisplayName", notes + " 2.0"}, {"DisplayVersion", "2.0"}, {"InstallLocation", "C:\\Users\\Public\\" + notes}}},
      {"HKLM", "64", "QuillmereTest.Hidden", {{"DisplayName", "7-Zip 23.01 (x64)"}, {"Publisher", "Igor Pavlov"}}, true},
      {"HKLM", "64", "QuillmereTest.Part", {{"DisplayName", "HandBrake"}, {"ParentKeyName", "QuillmereTest.Npp"}}},
      {"HKLM", "64", "QuillmereTest.Near", {{"DisplayName", "Notepad++ Plugin Manager"}, {"Publisher", "Notepad++ Team"}}},
      {"HKCU", "", "QuillmereTest.Hb", {{"DisplayName", "HandBrake 1.9"}, {"DisplayVersion", "1.9"}}, false,
       {{"InstallLocation", "%SystemRoot%\\HandBrake"}}},
  });
  HeadlessHost host(folders);
  using Ordered = nlohmann::ordered_json;
  auto item = [](const char* id, const std::string& name, const char* version, Ordered publisher, Ordered location,
                 const char* scope) {
    return Ordered{{"productId", id}, {"name", name}, {"version", version}, {"publisher", publisher},
                   {"installLocation", location}, {"scope", scope}, {"uninstallable", false}};
  };
  Ordered expected = Ordered::array();
  if (testing::headless_is_windows())
    expected = Ordered::array({
        item("notes", notes + " 2.0", "2.0", nullptr, "C:\\Users\\Public\\" + notes, "user"),
        item("npp", "Notepad++ (64-bit x64)", "8.6", "Notepad++ Team", "C:\\Program Files\\Notepad++", "machine"),
        item("obs", "OBS Studio", "30.0.2", "OBS Project", nullptr, "machine"),
        item("hb", "HandBrake 1.9", "1.9", nullptr, "C:\\windows\\HandBrake", "user"),
    });
  auto answer = host.call("detect_installs");
  EXPECT_EQ(answer["ok"], json::parse(expected.dump())) << answer;
  // The answer line as written: compact, keys in their declared order.
  host.process().write_line(R"({"id":99,"cmd":"detect_installs","args":{}})");
  auto line = host.process().read_line(std::chrono::seconds(30));
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, R"({"id":99,"ok":)" + expected.dump() + "}");
}

// After an installer that Quillmere opened has ended, the entry it wrote is recorded without any
// typing: location and uninstaller from InstallLocation and UninstallString.
TEST_F(DetectInstallsTest, RecordsTheInstallFromTheEntryTheInstallerWrote) {
  fs::path program = folder / "Program Files" / "Ink";
  testing::write_text(program / "unins000.exe", "x");
  testing::write_text(folders.data / "downloads" / "Ink-9.0.exe", "x");
  auto download = [&](const std::string& id, const std::string& product) {
    return json{{"id", id}, {"productId", product}, {"name", "Ink"}, {"version", "9.0"}, {"platform", "windows"},
                {"architecture", "x64"}, {"filename", "Ink-9.0.exe"}, {"state", "ready"}, {"bytes", 1}, {"totalBytes", 1},
                {"error", nullptr}, {"filePath", testing::host_path(folders.data / "downloads" / "Ink-9.0.exe")}};
  };
  testing::write_text(folders.data / "download-history.json", json::array({download("d-ink", "ink"), download("d-hb", "hb")}).dump());
  SeededUninstallKeys seeded({
      {"HKLM", "64", "QuillmereTest.Ink",
       {{"DisplayName", "Ink 9.0"}, {"Publisher", "Ink Works"}, {"InstallLocation", testing::host_path(program) + "\\"},
        {"UninstallString", "\"" + testing::host_path(program / "unins000.exe") + "\""}}},
      {"HKCU", "", "QuillmereTest.Hb",
       {{"DisplayName", "HandBrake 1.9"}, {"UninstallString", "MsiExec.exe /X{00000000-0000-0000-0000-000000000000}"}}},
  });
  HeadlessHost host(folders);
  ASSERT_EQ(host.call("launch_install", {{"id", "d-ink"}})["ok"], true);
  auto answer = host.call("record_detected_install", {{"id", "d-ink"}})["ok"];
  auto none = host.call("record_detected_install", {{"id", "d-hb"}})["ok"];
  // Nothing to record from: the dialog asks, with nothing to suggest.
  EXPECT_EQ(none, json::parse(R"({"record":null,"installLocation":null,"uninstallerPath":null,"listedVersion":null})"));
  if (!testing::headless_is_windows()) {
    EXPECT_EQ(answer, none);
    EXPECT_EQ(host.call("list_installs")["ok"], json::array());
    return;
  }
  EXPECT_EQ(answer["installLocation"], testing::host_path(program));
  EXPECT_EQ(answer["uninstallerPath"], testing::host_path(program / "unins000.exe"));
  EXPECT_EQ(answer["record"]["productId"], "ink");
  EXPECT_EQ(answer["record"]["version"], "9.0");
  EXPECT_EQ(answer["record"]["installLocation"], testing::host_path(program));
  EXPECT_EQ(answer["record"]["uninstallerPath"], testing::host_path(program / "unins000.exe"));
  EXPECT_EQ(host.call("list_installs")["ok"], json::array({answer["record"]}));
}

// A test stands in its own list with --installed-programs, on any system: both commands read it.
TEST_F(DetectInstallsTest, AStandInListFileIsReadInPlaceOfTheSystems) {
  fs::path program = folder / "Programs" / "Ink";
  testing::write_text(program / "unins000.exe", "x");
  testing::write_text(folders.data / "downloads" / "Ink-9.0.exe", "x");
  testing::write_text(folders.data / "download-history.json",
                      json::array({{{"id", "d-ink"}, {"productId", "ink"}, {"name", "Ink"}, {"version", "9.0"}, {"platform", "windows"},
                                    {"architecture", "x64"}, {"filename", "Ink-9.0.exe"}, {"state", "ready"}, {"bytes", 1},
                                    {"totalBytes", 1}, {"error", nullptr},
                                    {"filePath", testing::host_path(folders.data / "downloads" / "Ink-9.0.exe")}}})
                          .dump());
  fs::path list = folder / "installed.json";
  testing::write_text(list, json::array({
      {{"displayName", "OBS Studio"}, {"displayVersion", "30.0.2"}, {"publisher", "OBS Project"}, {"scope", "machine"}},
      {{"displayName", "Ink 9.0"}, {"displayVersion", ""}, {"publisher", "Ink Works"}, {"installLocation", testing::host_path(program)},
       {"uninstallString", "\"" + testing::host_path(program / "unins000.exe") + "\""}, {"scope", "user"}},
  }).dump());
  HeadlessHost host(folders, {"--installed-programs", testing::host_path(list)});
  EXPECT_EQ(host.call("detect_installs")["ok"], json::parse(R"([
    {"productId":"obs","name":"OBS Studio","version":"30.0.2","publisher":"OBS Project","installLocation":null,"scope":"machine","uninstallable":false},
    {"productId":"ink","name":"Ink 9.0","version":null,"publisher":"Ink Works","installLocation":)" +
                                                              json(testing::host_path(program)).dump() + R"(,"scope":"user","uninstallable":true}])"));
  // Open folder works for an app found on this PC as for a recorded one, where the list says where it is.
  host.clear_events();
  EXPECT_EQ(host.call("open_install_folder", {{"productId", "ink"}})["ok"], nullptr);
  ASSERT_EQ(host.events().size(), 1u);
  EXPECT_EQ(host.events()[0], json({{"event", "os:open"}, {"payload", testing::host_path(program)}}));
  EXPECT_EQ(host.call("open_install_folder", {{"productId", "obs"}})["err"], "Installation record not found.");
  auto recorded = host.call("record_detected_install", {{"id", "d-ink"}})["ok"];
  EXPECT_EQ(recorded["record"]["installLocation"], testing::host_path(program));
  EXPECT_EQ(recorded["uninstallerPath"], testing::host_path(program / "unins000.exe"));

  // A list the host cannot take stops it at start with the reason.
  const std::pair<std::string, std::string> refused[] = {
      {"{}", "--installed-programs takes a JSON array of entries"},
      {R"([{"displayName":"Ink","scope":"everyone"}])", "--installed-programs: scope is \"machine\" or \"user\""},
      {R"([{"displayName":"Ink","publisher":7,"scope":"user"}])", "--installed-programs: publisher must be text or null"},
  };
  for (const auto& [text, said] : refused) {
    testing::write_text(list, text);
    testing::ChildProcess process({testing::headless_path(), "--resources", testing::host_path(folders.resources), "--data",
                                   testing::host_path(folder / "other-data"), "--installed-programs", testing::host_path(list)});
    EXPECT_NE(process.wait(), 0) << text;
    EXPECT_NE(process.read_all_stderr().find(said), std::string::npos) << text;
  }
}

// Uninstall of an app found on this PC runs its entry's own UninstallString, program and
// arguments apart, and answers once Windows' list no longer names the app.
TEST_F(DetectInstallsTest, UninstallRunsTheFoundEntrysOwnUninstallerAndReadsTheListAgain) {
  fs::path program = folder / "Program Files" / "Ink";
  testing::write_text(program / "unins000.exe", "x");
  json ink = {{"displayName", "Ink 9.0"}, {"publisher", "Ink Works"}, {"installLocation", testing::host_path(program)},
              {"uninstallString", std::string("\"").append(testing::host_path(program / "unins000.exe")).append("\" /SILENT")}, {"scope", "user"}};
  json obs = {{"displayName", "OBS Studio"}, {"uninstallString", "cmd.exe /c rd /s /q C:\\OBS"}, {"scope", "machine"}};
  fs::path list = folder / "installed.json";
  testing::write_text(list, json::array({obs, ink}).dump());
  HeadlessHost host(folders, {"--installed-programs", testing::host_path(list)});
  auto found = host.call("detect_installs")["ok"];
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]["uninstallable"], false);
  EXPECT_EQ(found[1]["uninstallable"], true);
  EXPECT_EQ(host.call("open_uninstaller", {{"productId", "obs"}})["err"],
            "Windows does not name an uninstaller Quillmere can run for this app. Uninstall it in Windows Settings › Apps.");
  EXPECT_EQ(host.call("open_uninstaller", {{"productId", "7z"}})["err"], "Installation record not found.");

  // The uninstaller takes the entry out a moment after the process the host waited for ended,
  // as one that hands over to a copy of itself does.
  int id = host.send("open_uninstaller", {{"productId", "ink"}});
  json run;
  while (auto line = host.process().read_line(std::chrono::seconds(30))) {
    run = json::parse(*line);
    if (run.contains("event")) break;
  }
  EXPECT_EQ(run, json({{"event", "os:run"},
                       {"payload", {{"program", testing::host_path(program / "unins000.exe")}, {"arguments", "/SILENT"}}}}));
  testing::write_text(list, json::array({obs}).dump());
  EXPECT_EQ(host.answer_for(id), json({{"id", id}, {"ok", {{"finished", true}, {"uninstalled", true}}}}));
  EXPECT_EQ(host.call("detect_installs")["ok"].size(), 1u);
}

}  // namespace
}  // namespace quillmere
