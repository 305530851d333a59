// The install and opener commands end to end, through the headless host's pipe, starting from
// a hand-written history. The host's opener records each hand-off as an "os:open" event.
#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "tests/install/zip_builder.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/headless_host.hpp"
#include "tests/support/package_catalog.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::HeadlessHost;
using testing::read_text;
using testing::write_text;

// Error texts that answers are compared against in full. launch_install returns kNotFinished for
// every state other than ready, and also for an id with no record.
constexpr const char* kNotFinished = "The download must finish successfully before installation.";
constexpr const char* kNotAvailable = "Verified package is not available.";
constexpr const char* kPackageMissing = "The downloaded file is missing. Download it again.";
constexpr const char* kLocationMissing =
    "The installation location was not found. Enter an existing app folder or executable.";

// Each test gets a fresh temporary folder holding resources, data and tmp, with downloads inside
// data. host exists only after start(), so call() and opened() must come after it.
struct InstallCommandsTest : ::testing::Test {
  testing::TempFolder folder;
  testing::HeadlessFolders folders{folder / "resources", folder / "data", folder / "tmp"};
  fs::path downloads = folders.data / "downloads";
  std::unique_ptr<HeadlessHost> host;
  // Position in host->events() of the first event opened() has not yet read. It only grows, which
  // makes each opened() report only the hand-offs made since the previous call.
  size_t events_seen = 0;

  void SetUp() override { fs::create_directories(folders.resources); }

  // Builds one history record. The other fields come from id: "ready" gives productId
  // "product-ready" and name "App ready". Version is fixed at 1.2.0, and bytes equals totalBytes
  // at 9. filePath is host_path of the file, or null when no file is given.
  static json download(const std::string& id, const std::string& state, const std::string& platform,
                       const std::optional<fs::path>& file) {
    return {{"id", id}, {"productId", "product-" + id}, {"name", "App " + id}, {"version", "1.2.0"},
            {"platform", platform}, {"architecture", "x64"}, {"filename", "f"}, {"state", state},
            {"bytes", 9}, {"totalBytes", 9}, {"error", nullptr},
            {"filePath", file ? json(testing::host_path(*file)) : json(nullptr)}};
  }

  // The catalog lists each record's product with the digest of the file it names, as the run
  // that verified it found it.
  void start(const json& history) {
    // A record whose filePath is not a string, or does not name a regular file, gets no catalog
    // entry but still goes into the history.
    json catalog = json::array();
    for (const auto& record : history) {
      std::error_code error;
      if (!record["filePath"].is_string()) continue;
      std::string path = record["filePath"];
#ifndef _WIN32
      // Turns a Wine-style path back into a local one so it can be found and hashed:
      // "Z:\tmp\a.exe" becomes "/tmp/a.exe".
      if (path.starts_with("Z:")) {  // a path as Wine shows it
        path.erase(0, 2);
        std::replace(path.begin(), path.end(), '\\', '/');
      }
#endif
      fs::path file = path;
      if (!fs::is_regular_file(file, error)) continue;
      // The digest is taken from the file's content now. Any change made to the file after start()
      // therefore makes it disagree with the catalog.
      json package = testing::package("https://dl.quillmere.test/p", testing::sha256_hex(read_text(file)));
      // The same package is listed for windows (inside catalog_entry), macos and android, with the
      // android copy marked as an apk. Its release version is the record's own.
      json android = package;
      android["format"] = "apk";
      json entry = testing::catalog_entry(record["productId"], package);
      entry["release"]["version"] = record["version"];
      entry["release"]["packages"]["macos"] = package;
      entry["release"]["packages"]["android"] = android;
      catalog.push_back(entry);
    }
    // The catalog and history are both on disk before the host is constructed.
    write_text(folders.resources / "catalog.json", catalog.dump());
    write_text(folders.data / "download-history.json", history.dump(2));
    host = std::make_unique<HeadlessHost>(folders);
    host->call("get_platform");  // the set-up step has finished once it answers
  }

  // Drops the request id so that answers compare equal to the plain ok() and err() values below.
  json call(const std::string& command, const json& args = json::object()) {
    auto answer = host->call(command, args);
    answer.erase("id");
    return answer;
  }

  // The paths handed to the opener since the last look.
  std::vector<std::string> opened() {
    // Keeps only "os:open" events, whose payload is the path. Other events are passed over but
    // still counted as seen.
    std::vector<std::string> paths;
    for (; events_seen < host->events().size(); ++events_seen)
      if (host->events()[events_seen]["event"] == "os:open") paths.push_back(host->events()[events_seen]["payload"]);
    return paths;
  }
};

// The two answer shapes: {"ok": value} on success and {"err": text} on refusal.
json ok(const json& value) { return {{"ok", value}}; }
json err(const std::string& text) { return {{"err", text}}; }

// A ZIP on windows, even with an upper-case extension, is extracted under
// temp/Quillmere/install-staging/<id>, and the setup inside is opened. The same ZIP on macos is
// opened as it is. Other files, including ones with no extension or named just ".zip", are handed
// over directly.
TEST_F(InstallCommandsTest, LaunchInstallOpensReadyPackagesByPlatformAndFormat) {
  testing::ZipBuilder().file("App/Setup.exe", "x").write(downloads / "App.ZIP");
  for (const char* name : {"app.exe", "app.msi", "installer", "app.apk", "App.dmg", ".zip"}) write_text(downloads / name, "x");
  write_text(folder / "elsewhere" / "app.exe", "x");
  // Has a .zip name but is not an archive, so launching it fails with the archive library's
  // message.
  write_text(downloads / "app.exe.zip", "not an archive");
  start(json::array({
      download("zip", "ready", "windows", downloads / "App.ZIP"),
      download("mac-zip", "ready", "macos", downloads / "App.ZIP"),
      download("exe", "ready", "windows", downloads / "app.exe"),
      download("msi", "ready", "windows", downloads / "app.msi"),
      download("no-extension", "ready", "windows", downloads / "installer"),
      download("leading-dot", "ready", "windows", downloads / ".zip"),
      download("android", "ready", "android", downloads / "app.apk"),
      download("dmg", "ready", "macos", downloads / "App.dmg"),
      download("downloading", "downloading", "windows", downloads / "app.exe"),
      download("failed", "failed", "windows", downloads / "app.exe"),
      download("canceled", "canceled", "windows", downloads / "app.exe"),
      download("no-file", "ready", "windows", std::nullopt),
      download("outside", "ready", "windows", folder / "elsewhere" / "app.exe"),
      download("climbs-out", "ready", "windows", downloads / ".." / ".." / "elsewhere" / "app.exe"),
      download("bad-zip", "ready", "windows", downloads / "app.exe.zip"),
  }));
  // Saved so the test can show that launching never rewrites the history.
  std::string history = read_text(folders.data / "download-history.json");

  struct Case {
    const char* id;
    json answer;
    std::vector<std::string> opened;
  };
  // Runs in order, and "zip" comes first while App.ZIP still exists. "outside" and "climbs-out"
  // both reach elsewhere/app.exe, one directly and one through ".." from downloads, and both are
  // refused as invalid paths. "unknown" has no record.
  const Case cases[] = {
      {"zip", ok(true), {testing::host_path(folders.temp / "Quillmere" / "install-staging" / "zip" / "App" / "Setup.exe")}},
      {"mac-zip", ok(true), {testing::host_path(downloads / "App.ZIP")}},
      {"exe", ok(true), {testing::host_path(downloads / "app.exe")}},
      {"msi", ok(true), {testing::host_path(downloads / "app.msi")}},
      {"no-extension", ok(true), {testing::host_path(downloads / "installer")}},
      {"leading-dot", ok(true), {testing::host_path(downloads / ".zip")}},
      {"android", ok(true), {testing::host_path(downloads / "app.apk")}},
      {"dmg", ok(true), {testing::host_path(downloads / "App.dmg")}},
      {"downloading", err(kNotFinished), {}},
      {"failed", err(kNotFinished), {}},
      {"canceled", err(kNotFinished), {}},
      {"unknown", err(kNotFinished), {}},
      {"no-file", err(kNotAvailable), {}},
      {"outside", err("Invalid package path."), {}},
      {"climbs-out", err("Invalid package path."), {}},
      {"bad-zip", err("Cannot open ZIP package: Not a zip archive"), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call("launch_install", {{"id", c.id}}), c.answer) << c.id;
    EXPECT_EQ(opened(), c.opened) << c.id;
  }
  // A failed extraction leaves no staging folder behind. No launch touches the history or creates
  // an install log.
  EXPECT_FALSE(fs::exists(folders.temp / "Quillmere" / "install-staging" / "bad-zip"));
  EXPECT_EQ(read_text(folders.data / "download-history.json"), history);
  EXPECT_FALSE(fs::exists(folders.data / "installed-apps.json"));

  // The file went away since it was verified: the record fails and says to download it again.
  fs::remove(downloads / "App.ZIP");
  // The first launch after the file is removed reports it missing. It also turns the record into
  // failed, with the error set and filePath null, and saves that to the history. The second launch
  // therefore sees a failed record and gets kNotFinished.
  EXPECT_EQ(call("launch_install", {{"id", "zip"}}), err(kPackageMissing));
  EXPECT_TRUE(opened().empty());
  auto listed = call("list_downloads")["ok"];
  // Index 0 is the "zip" record because it comes first in the history.
  EXPECT_EQ(listed[0]["state"], "failed");
  EXPECT_EQ(listed[0]["error"], kPackageMissing);
  EXPECT_EQ(listed[0]["filePath"], nullptr);
  EXPECT_EQ(json::parse(read_text(folders.data / "download-history.json"))[0]["state"], "failed");
  EXPECT_EQ(call("launch_install", {{"id", "zip"}}), err(kNotFinished));
}

// The catalog digest comes from "small", because start() hashes before the file is resized to 1
// GiB, which adds zero bytes. The content no longer matches the catalog.
TEST_F(InstallCommandsTest, LaunchInstallChecksThePackageOffTheCallersThread) {
  // A large package whose digest is not the catalog's: hashing it takes seconds, and meanwhile
  // the host goes on answering other calls; then the launch fails and opens nothing.
  fs::create_directories(downloads);
  fs::path package = downloads / "Large.zip";
  write_text(package, "small");
  start(json::array({download("large", "ready", "windows", package)}));
  fs::resize_file(package, 1ull << 30);
  // send returns request ids without waiting. get_platform, sent after the launch, must be
  // answered first, which shows the hashing does not block other calls.
  int launch = host->send("launch_install", {{"id", "large"}});
  int platform = host->send("get_platform");
  auto first = host->next_answer();
  EXPECT_EQ(first["id"], platform) << first;
  // Hashing 1 GiB under Wine on a busy machine can take longer than an ordinary answer's wait.
  EXPECT_EQ(host->answer_for(launch, std::chrono::minutes(5)).value("err", ""),
            "The downloaded file was changed after it was verified. Download it again.");
  EXPECT_TRUE(opened().empty());
}

// open_package checks nothing. The real folder opens. The odd path, shell syntax included, goes to
// the opener as one unchanged string, the opener's error text becomes the answer, and the
// "os:open" event is still recorded.
TEST_F(InstallCommandsTest, OpenPackageHandsAnyPathOverUntested) {
  start(json::array());
  EXPECT_EQ(call("open_package", {{"path", folder.path().string()}}), ok(nullptr));
  EXPECT_EQ(opened(), std::vector<std::string>{folder.path().string()});
  std::string odd = (folder / "no such; $(touch x) file").string();
  EXPECT_EQ(call("open_package", {{"path", odd}}), err("No such file or directory"));
  EXPECT_EQ(opened(), std::vector<std::string>{odd});
}

TEST_F(InstallCommandsTest, RecordInstallChecksInOrderAndKeepsOneRecordPerProduct) {
  write_text(downloads / "app.exe", "x");
  fs::create_directories(folder / "Apps" / "Editor");
  write_text(folder / "Apps" / "Editor" / "editor.exe", "x");
  write_text(folder / "Apps" / "Editor" / "uninstall.exe", "x");
  start(json::array({download("ready", "ready", "windows", downloads / "app.exe"),
                     download("failed", "failed", "windows", downloads / "app.exe"),
                     download("no-file", "ready", "windows", std::nullopt)}));
  std::string app_folder = (folder / "Apps" / "Editor").string();
  std::string uninstaller = (folder / "Apps" / "Editor" / "uninstall.exe").string();

  struct Refusal {
    const char* id;
    json args;
    const char* error;
  };
  // These refusals show the order of the checks. The location is checked first: "unknown" with a
  // blank location gets kLocationMissing, but with a real folder it gets kNotAvailable. The
  // download record is checked next, and the uninstaller last. A folder given as the uninstaller
  // counts as missing.
  const Refusal refusals[] = {
      {"unknown", {{"installLocation", "   "}}, kLocationMissing},
      {"ready", {{"installLocation", ""}}, kLocationMissing},
      {"ready", {{"installLocation", (folder / "Apps" / "Missing").string()}}, kLocationMissing},
      {"unknown", {{"installLocation", app_folder}}, kNotAvailable},
      {"failed", {{"installLocation", app_folder}}, kNotAvailable},
      {"no-file", {{"installLocation", app_folder}}, kNotAvailable},
      {"ready", {{"installLocation", app_folder}, {"uninstallerPath", app_folder}}, "The official uninstaller path does not exist."},
      {"ready", {{"installLocation", app_folder}, {"uninstallerPath", app_folder + "/gone.exe"}},
       "The official uninstaller path does not exist."},
  };
  for (const auto& r : refusals) {
    json args = r.args;
    args["id"] = r.id;
    EXPECT_EQ(call("record_install", args), err(r.error)) << args.dump();
  }
  // No refusal writes the install log.
  EXPECT_FALSE(fs::exists(folders.data / "installed-apps.json"));

  // Blank, empty, null and omitted uninstallers all record none; white space of any kind is trimmed.
  for (std::optional<json> blank : {std::optional<json>(" \t "), std::optional<json>(""), std::optional<json>(nullptr),
                                    std::optional<json>()}) {
    // A leading U+3000 and space, and a trailing U+00A0 and newline, are all trimmed. The location
    // may name an executable inside the folder and is stored as given.
    json args = {{"id", "ready"}, {"installLocation", "\u3000 " + app_folder + "/editor.exe\u00a0\n"}};
    if (blank) args["uninstallerPath"] = *blank;
    auto answer = call("record_install", args);
    ASSERT_TRUE(answer.contains("ok")) << answer.dump();
    EXPECT_EQ(answer["ok"]["installLocation"], app_folder + "/editor.exe");
    EXPECT_EQ(answer["ok"]["uninstallerPath"], nullptr);
  }

  // A second record for the same product replaces the first and gets a new 36-character id. The
  // spaces around the first call's uninstaller are trimmed.
  auto first = call("record_install", {{"id", "ready"}, {"installLocation", app_folder}, {"uninstallerPath", " " + uninstaller + " "}})["ok"];
  auto second = call("record_install", {{"id", "ready"}, {"installLocation", app_folder}, {"uninstallerPath", uninstaller}})["ok"];
  std::vector<std::string> keys;
  // ordered_json keeps the file's key order, so the field order on disk can be checked.
  auto saved = nlohmann::ordered_json::parse(read_text(folders.data / "installed-apps.json"));
  for (auto& [key, value] : saved.at(0).items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "productId", "name", "version", "platform", "packagePath",
                                            "installLocation", "uninstallerPath", "installedAt"}));
  EXPECT_NE(first["id"], second["id"]);
  EXPECT_EQ(std::string(second["id"]).size(), 36u);
  EXPECT_EQ(second["productId"], "product-ready");
  EXPECT_EQ(second["name"], "App ready");
  EXPECT_EQ(second["version"], "1.2.0");
  EXPECT_EQ(second["platform"], "windows");
  EXPECT_EQ(second["packagePath"], testing::host_path(downloads / "app.exe"));
  EXPECT_EQ(second["uninstallerPath"], uninstaller);
  ASSERT_TRUE(second["installedAt"].is_string());
  // installedAt is a string of decimal digits counting Unix seconds, and must be within 60 of now.
  std::string seconds = second["installedAt"];
  EXPECT_TRUE(!seconds.empty() && seconds.find_first_not_of("0123456789") == std::string::npos) << seconds;
  EXPECT_NEAR(std::stoll(seconds), std::chrono::duration_cast<std::chrono::seconds>(
                                       std::chrono::system_clock::now().time_since_epoch()).count(), 60);

  // Only the second record is left, in memory and on disk: every earlier record for the product
  // was replaced.
  EXPECT_EQ(call("list_installs"), ok(json::array({second})));
  EXPECT_EQ(json::parse(read_text(folders.data / "installed-apps.json")), json::array({second}));
}

TEST_F(InstallCommandsTest, UninstallRunsTheRecordedUninstallerAndCompletesOnlyWhenTheAppIsGone) {
  fs::path app_folder = folder / "Apps" / "Editor";
  write_text(app_folder / "uninstall.exe", "x");
  fs::create_directories(folder / "Apps" / "Viewer");
  write_text(folder / "Uninstallers" / "tool.exe", "x");
  auto record = [&](const std::string& product, const fs::path& location, std::optional<fs::path> uninstaller) {
    return json{{"id", "8d0c6e52-3a1b-4c7d-9e2f-1a2b3c4d5e6f"}, {"productId", product}, {"name", "n"},
                {"version", "1"}, {"platform", "windows"}, {"packagePath", "p"},
                {"installLocation", location.string()},
                {"uninstallerPath", uninstaller ? json(uninstaller->string()) : json(nullptr)},
                {"installedAt", "1765600000"}};
  };
  // Written before start(). All four records share one id, so only productId tells them apart.
  // "viewer" and "gone-uninstaller" share one location.
  write_text(folders.data / "installed-apps.json",
             json::array({record("editor", app_folder, app_folder / "uninstall.exe"),
                          record("viewer", folder / "Apps" / "Viewer", std::nullopt),
                          record("gone-uninstaller", folder / "Apps" / "Viewer", folder / "nowhere.exe"),
                          record("tool", folder / "Apps" / "Tool", folder / "Uninstallers" / "tool.exe")})
                 .dump(2));
  start(json::array());
  // Text and write time are both saved, so refused calls can be shown to leave the log unwritten.
  auto log_before = read_text(folders.data / "installed-apps.json");
  auto time_before = fs::last_write_time(folders.data / "installed-apps.json");

  // Shows the order of the refusals: no record, then no uninstaller recorded, then an uninstaller
  // file that is missing. None of them reaches the opener.
  EXPECT_EQ(call("open_uninstaller", {{"productId", "nobody"}}), err("Installation record not found."));
  EXPECT_EQ(call("open_uninstaller", {{"productId", "viewer"}}), err("No uninstaller was recorded."));
  EXPECT_EQ(call("open_uninstaller", {{"productId", "gone-uninstaller"}}), err("The recorded uninstaller does not exist."));
  EXPECT_TRUE(opened().empty());
  // The host's runner has waited for the uninstaller; the app is still there, so the record stays.
  EXPECT_EQ(call("open_uninstaller", {{"productId", "editor"}}), ok({{"finished", true}, {"uninstalled", false}}));
  // The uninstaller goes to the opener as the plain string from the record, not through host_path.
  EXPECT_EQ(opened(), std::vector<std::string>{(app_folder / "uninstall.exe").string()});

  // complete_uninstall refuses while the install location still exists, and the log keeps both its
  // content and its write time.
  EXPECT_EQ(call("complete_uninstall", {{"productId", "nobody"}}), err("Installation record not found."));
  EXPECT_EQ(call("complete_uninstall", {{"productId", "editor"}}), err("The recorded installation location still exists."));
  EXPECT_EQ(read_text(folders.data / "installed-apps.json"), log_before);
  EXPECT_EQ(fs::last_write_time(folders.data / "installed-apps.json"), time_before);

  // An uninstaller that ended with its app gone: the run itself records the uninstall.
  EXPECT_EQ(call("open_uninstaller", {{"productId", "tool"}}), ok({{"finished", true}, {"uninstalled", true}}));

  // The uninstaller removed itself with the app: running it again is refused, marking works.
  fs::remove_all(app_folder);
  // The uninstaller is gone, so running it is refused. The location is gone too, so
  // complete_uninstall now removes the editor record.
  EXPECT_EQ(call("open_uninstaller", {{"productId", "editor"}}), err("The recorded uninstaller does not exist."));
  EXPECT_EQ(call("complete_uninstall", {{"productId", "editor"}}), ok(true));
  // "tool" was already removed by its own run, and the remaining two keep their original order.
  auto left = call("list_installs")["ok"];
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0]["productId"], "viewer");
  EXPECT_EQ(left[1]["productId"], "gone-uninstaller");
  EXPECT_EQ(json::parse(read_text(folders.data / "installed-apps.json")), left);
  // A second completion finds no record.
  EXPECT_EQ(call("complete_uninstall", {{"productId", "editor"}}), err("Installation record not found."));
}

// Revealing works in any state, failed included, as long as the file exists. A queued record has
// no path, a file outside downloads is invalid, and a file deleted after start() is reported
// missing.
TEST_F(InstallCommandsTest, RevealDownloadOpensTheFileOfARecordInAnyState) {
  write_text(downloads / "app.exe", "x");
  write_text(folder / "elsewhere.exe", "x");
  write_text(downloads / "deleted.exe", "x");
  start(json::array({download("failed", "failed", "windows", downloads / "app.exe"),
                     download("queued", "queued", "windows", std::nullopt),
                     download("outside", "ready", "windows", folder / "elsewhere.exe"),
                     download("deleted", "ready", "windows", downloads / "deleted.exe")}));
  // Removed after start() hashed it into the catalog.
  fs::remove(downloads / "deleted.exe");  // deleted by hand while the program runs
  EXPECT_EQ(call("reveal_download", {{"id", "unknown"}}), err("Download not found."));
  EXPECT_EQ(call("reveal_download", {{"id", "queued"}}), err(kNotAvailable));
  EXPECT_EQ(call("reveal_download", {{"id", "outside"}}), err("Invalid package path."));
  EXPECT_TRUE(opened().empty());
  EXPECT_EQ(call("reveal_download", {{"id", "failed"}}), ok(nullptr));
  EXPECT_EQ(opened(), std::vector<std::string>{testing::host_path(downloads / "app.exe")});
  EXPECT_EQ(call("reveal_download", {{"id", "deleted"}}), err(kPackageMissing));
}

TEST_F(InstallCommandsTest, FolderAndNoticesOpenersCreateOrCheckTheirTarget) {
  start(json::array());
  // open_downloads_folder creates the downloads folder again before opening it.
  fs::remove_all(downloads);
  EXPECT_EQ(call("open_downloads_folder"), ok(nullptr));
  EXPECT_TRUE(fs::is_directory(downloads));
  EXPECT_EQ(opened(), std::vector<std::string>{testing::host_path(downloads)});

  // The notices file sits in resources/resources. A missing file and a folder with that name give
  // the same refusal; only a regular file is opened.
  fs::path notices = folders.resources / "resources" / "open-source-notices.html";
  const char* missing = "Open source notices are not included in this edition.";
  EXPECT_EQ(call("open_open_source_notices"), err(missing));
  fs::create_directories(notices);
  EXPECT_EQ(call("open_open_source_notices"), err(missing));
  EXPECT_TRUE(opened().empty());
  fs::remove(notices);
  write_text(notices, "<!doctype html>");
  EXPECT_EQ(call("open_open_source_notices"), ok(nullptr));
  EXPECT_EQ(opened(), std::vector<std::string>{testing::host_path(notices)});
}

}  // namespace
}  // namespace quillmere
