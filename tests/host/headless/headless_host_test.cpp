// The headless host driven over its pipe, as scripts and other tests use it.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/mount.h>
#endif

#include <fstream>

#include "host/text/utf8.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/headless_host.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere {
namespace {

using nlohmann::json;
using testing::HeadlessHost;
using testing::read_text;
using testing::write_text;

struct HeadlessTest : ::testing::Test {
  testing::TempFolder folder;
  testing::HeadlessFolders folders{folder / "resources", folder / "roaming" / "com.quillmere.desktop", folder / "tmp"};
  void SetUp() override { std::filesystem::create_directories(folders.resources); }
};

TEST_F(HeadlessTest, FirstRunCreatesTheDataFolderWithAnEmptyHistory) {
  HeadlessHost host(folders);
  EXPECT_EQ(host.call("get_platform"), json::parse(R"({"id":1,"ok":"windows"})"));
  EXPECT_EQ(read_text(folders.data / "download-history.json"), "[]");
  EXPECT_FALSE(std::filesystem::exists(folders.data / "installed-apps.json"));
  EXPECT_EQ(host.call("get_architecture")["ok"], "x64");
  EXPECT_EQ(host.call("list_downloads")["ok"], json::array());
  EXPECT_EQ(host.call("list_installs")["ok"], json::array());
  EXPECT_EQ(host.call("get_app_config")["ok"]["mode"], "html");
  EXPECT_EQ(host.call("get_site_url")["ok"],
            testing::headless_is_windows() ? "http://quillmere.localhost/site/" : "quillmere://localhost/site/");
}

TEST_F(HeadlessTest, SetupFailureStopsWithTheSaveError) {
  write_text(folder / "roaming", "a file where the roaming folder should be");
  testing::ChildProcess process({testing::headless_path(), "--resources", testing::host_path(folders.resources),
                                 "--data", testing::host_path(folders.data)});
  EXPECT_EQ(process.wait(), 1);
  EXPECT_TRUE(process.read_all_stderr().starts_with("error while running Quillmere: "));
}

// Two hosts on one data folder would write the same save file and overwrite each other's
// records: the second one stops at start, before it reads or writes anything there.
TEST_F(HeadlessTest, ASecondHostOnTheSameDataFolderStopsAtStart) {
  HeadlessHost first(folders);
  ASSERT_EQ(first.call("list_downloads")["ok"], json::array());
  std::vector<std::string> command{testing::headless_path(), "--resources", testing::host_path(folders.resources),
                                   "--data", testing::host_path(folders.data)};
  for (int attempt = 0; attempt < 5; ++attempt) {
    testing::ChildProcess second(command);
    EXPECT_EQ(second.wait(), 1);
    std::string said = second.read_all_stderr();
    EXPECT_TRUE(said.starts_with("Quillmere is already running.")) << said;
  }
  EXPECT_EQ(read_text(folders.data / "download-history.json"), "[]");
  EXPECT_EQ(first.call("list_downloads")["ok"], json::array());
  // Another data folder is another instance.
  testing::HeadlessFolders elsewhere{folders.resources, folder / "other-data", folder / "tmp"};
  HeadlessHost beside(elsewhere);
  EXPECT_EQ(beside.call("list_downloads")["ok"], json::array());
}

#ifndef _WIN32  // a tmpfs the test mounts
// A full disk or a read-only data folder never keeps the user out: the host starts with what it
// read, answers that it cannot save and why, and saves again once it can.
TEST_F(HeadlessTest, AFullOrReadOnlyDataFolderStillStartsAndSaysWhyNothingIsSaved) {
  if (testing::headless_is_windows()) GTEST_SKIP() << "the test mounts a Linux tmpfs";
  std::filesystem::create_directories(folders.data);
  if (::mount("tmpfs", folders.data.c_str(), "tmpfs", 0, "size=1m,mode=0700") != 0)
    GTEST_SKIP() << "mounting a small tmpfs needs CAP_SYS_ADMIN";
  struct Unmount {
    std::filesystem::path path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{folders.data};
  json record{{"id", "r1"}, {"productId", "ink"}, {"name", "Ink"}, {"version", "1.0"}, {"platform", "windows"},
              {"filename", "Ink-1.0.exe"}, {"state", "failed"}, {"bytes", 0}};
  write_text(folders.data / "download-history.json", json::array({record}).dump());
  {
    std::ofstream filler(folders.data / "filler", std::ios::binary);
    std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
  }
  {
    HeadlessHost host(folders);
    EXPECT_EQ(host.call("list_downloads")["ok"].size(), 1u);
    EXPECT_EQ(host.call("get_save_health")["ok"], json::parse(R"({"canSave":false,"reason":"No space left on device"})"));
    std::filesystem::remove(folders.data / "filler");
    EXPECT_EQ(host.call("remove_download", {{"id", "r1"}, {"deleteFile", false}})["ok"], true);
    EXPECT_EQ(host.call("get_save_health")["ok"], json::parse(R"({"canSave":true,"reason":null})"));
  }
  write_text(folders.data / "download-history.json", json::array({record}).dump());
  ASSERT_EQ(::mount(nullptr, folders.data.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  HeadlessHost host(folders);
  EXPECT_EQ(host.call("list_downloads")["ok"].size(), 1u);
  EXPECT_EQ(host.call("get_save_health")["ok"], json::parse(R"({"canSave":false,"reason":"Read-only file system"})"));
}
#endif

// On a file system without flock (some network ones answer ENOLCK or EOPNOTSUPP), a lock file
// keeps one instance, and the host says which lock it took.
TEST_F(HeadlessTest, WithoutFolderLocksALockFileKeepsOneInstance) {
  if (testing::headless_is_windows()) GTEST_SKIP() << "flock is Linux's";
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  for (const char* error : {"ENOLCK", "EOPNOTSUPP"}) {
    std::vector<std::string> no_flock{"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=flock",
                                      "-e", std::string("inject=flock:error=") + error};
    std::vector<std::string> command = no_flock;
    for (const auto& part : {testing::headless_path(), std::string("--resources"), folders.resources.string(),
                             std::string("--data"), folders.data.string()})
      command.push_back(part);
    HeadlessHost first(folders, {}, no_flock);
    ASSERT_EQ(first.call("list_downloads")["ok"], json::array()) << error;
    testing::ChildProcess second(command);
    EXPECT_EQ(second.wait(), 1) << error;
    EXPECT_TRUE(second.read_all_stderr().starts_with("Quillmere is already running.")) << error;
    first.process().close_input();
    first.process().wait();
    EXPECT_NE(first.process().read_all_stderr().find("the lock file instance.lock"), std::string::npos) << error;
  }
}

// The lock is the folder's, not its name's: once the held folder is moved away and another one
// made in its place, a second host may start there, and the first one saves nothing into it.
TEST_F(HeadlessTest, AHostWhoseDataFolderWasMovedSavesNothingMore) {
  if (testing::headless_is_windows()) GTEST_SKIP() << "Windows keeps a folder with an open file in place";
  json record{{"id", "r1"}, {"productId", "ink"}, {"name", "Ink"}, {"version", "1.0"}, {"platform", "windows"},
              {"filename", "Ink-1.0.exe"}, {"state", "failed"}, {"bytes", 0}};
  write_text(folders.data / "download-history.json", json::array({record}).dump());
  HeadlessHost first(folders);
  ASSERT_EQ(first.call("list_downloads")["ok"].size(), 1u);
  std::filesystem::rename(folders.data, folder / "moved");
  HeadlessHost second(folders);
  ASSERT_EQ(second.call("list_downloads")["ok"], json::array());

  const char* moved =
      "The data folder was moved or replaced while Quillmere was running, so nothing more is saved. Restart Quillmere.";
  EXPECT_EQ(first.call("remove_download", {{"id", "r1"}, {"deleteFile", false}})["err"], moved);
  // A refresh stops before it fetches anything it could not keep.
  write_text(folders.resources / "app-config.json",
             R"({"mode":"database","siteUrl":"https://catalog.quillmere.test/","databaseUrl":"https://catalog.quillmere.test/c.json"})");
  EXPECT_EQ(first.call("refresh_catalog")["err"], moved);
  EXPECT_FALSE(std::filesystem::exists(folders.data / "catalog.json.tmp"));
  EXPECT_EQ(read_text(folders.data / "download-history.json"), "[]");
  EXPECT_EQ(json::parse(read_text(folder / "moved" / "download-history.json")).size(), 1u);
}

// A data folder on a drive that is not there says so, not that a name is too long.
TEST_F(HeadlessTest, ADataFolderOnAMissingDriveSaysThePathWasNotFound) {
  if (!testing::headless_is_windows()) GTEST_SKIP() << "drive letters are Windows'";
  testing::ChildProcess process({testing::headless_path(), "--resources", testing::host_path(folders.resources),
                                 "--data", "Q:\\quillmere-missing\\data"});
  EXPECT_EQ(process.wait(std::chrono::seconds(30)), 1);
  std::string said = process.read_all_stderr();
  EXPECT_TRUE(said.starts_with("error while running Quillmere: ")) << said;
  EXPECT_EQ(said.find("too long"), std::string::npos) << said;
}

// The system's own words for an error reach the user intact in any language: on Windows they
// are asked for in UTF-16 and turned into UTF-8, never taken in the ANSI code page.
TEST_F(HeadlessTest, SystemErrorTextsStayReadableInEveryLanguage) {
  // A data folder on a drive that is not there: the start-up fails with the system's own text.
  if (!testing::headless_is_windows()) GTEST_SKIP() << "drive letters are Windows'";
  // Driven from Linux, Wine takes its language from the locale; a Windows test process has one.
  const bool driven_from_linux = std::filesystem::path::preferred_separator == '/';
  std::vector<std::string> locales{"C.UTF-8"};
  if (driven_from_linux) locales = {"C.UTF-8", "fr_FR.UTF-8", "zh_CN.UTF-8"};
  for (const auto& locale : locales) {
    SCOPED_TRACE(locale);
    std::vector<std::string> command{testing::headless_path(), "--resources", testing::host_path(folders.resources),
                                     "--data", "Q:\\quillmere-missing\\data"};
    if (driven_from_linux) command.insert(command.begin(), {"env", "LC_ALL=" + locale, "LANG=" + locale});
    testing::ChildProcess process(command);
    EXPECT_EQ(process.wait(std::chrono::seconds(30)), 1);
    std::string said = process.read_all_stderr();
    const std::string opening = "error while running Quillmere: ";
    EXPECT_TRUE(said.starts_with(opening)) << said;
    EXPECT_GT(said.size(), opening.size() + 2) << said;
    EXPECT_TRUE(is_valid_utf8(said)) << said;
    EXPECT_EQ(said.find("\xEF\xBF\xBD"), std::string::npos) << said;  // U+FFFD
    EXPECT_EQ(said.find('?'), std::string::npos) << said;
  }
}

TEST_F(HeadlessTest, StartUpShowsInterruptedDownloadsAsStoppedAndMissingPackagesAsFailed) {
  auto r = [](const char* id, const char* state, int bytes, const char* filename = "f.msi") {
    return json{{"id", id}, {"productId", "p"}, {"name", "n"}, {"version", "v"}, {"platform", "windows"},
                {"filename", filename}, {"state", state}, {"bytes", bytes}};
  };
  // The partial file got further than the history's last count.
  write_text(folders.data / "downloads" / "d.msi.part", std::string(1234, 'x'));
  write_text(folders.data / "downloads" / "here.msi", "x");
  auto ready_with_file = [&](const char* id, const std::filesystem::path& file) {
    auto record = r(id, "ready", 9, "g.msi");
    record["filePath"] = testing::host_path(file);
    return record;
  };
  write_text(folders.data / "download-history.json",
             json::array({r("q", "queued", 0), r("d", "downloading", 700, "d.msi"), r("v", "verifying", 9),
                          r("s", "stopping", 5), r("k", "ready", 9),
                          ready_with_file("gone", folders.data / "downloads" / "gone.msi"),
                          ready_with_file("here", folders.data / "downloads" / "here.msi")})
                 .dump());
  HeadlessHost host(folders);
  auto list = host.call("list_downloads")["ok"];
  ASSERT_EQ(list.size(), 7u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list[i]["state"], "canceled");
    EXPECT_EQ(list[i]["error"], "The app closed before the download finished. Continue to resume.");
  }
  EXPECT_EQ(list[0]["bytes"], 0);
  EXPECT_EQ(list[1]["bytes"], 1234);
  EXPECT_EQ(list[3]["state"], "canceled");
  EXPECT_EQ(list[3]["error"], "Canceled by the user. Partial data is kept for retry.");
  EXPECT_EQ(list[4]["state"], "ready");
  EXPECT_EQ(list[5]["state"], "failed");
  EXPECT_EQ(list[5]["error"], "The downloaded file is missing. Download it again.");
  EXPECT_EQ(list[5]["filePath"], nullptr);
  EXPECT_EQ(list[5]["bytes"], 0);
  EXPECT_EQ(list[6]["state"], "ready");
  EXPECT_EQ(json::parse(read_text(folders.data / "download-history.json")), list);
  EXPECT_TRUE(host.events().empty());  // nothing is published at start-up
}

TEST_F(HeadlessTest, DispatcherAnswersTheBridgeErrors) {
  HeadlessHost host(folders);
  struct Case {
    const char* command;
    json args;
    const char* error;
  };
  const Case cases[] = {
      {"list_download", json::object(), "Command list_download not found"},
      {"record_install", {{"id", "x"}},
       "invalid args `installLocation` for command `record_install`: command record_install missing required key installLocation"},
      {"remove_download", {{"id", "x"}, {"deleteFile", "yes"}},
       "invalid args `deleteFile` for command `remove_download`: invalid type: string \"yes\", expected a boolean"},
      {"cancel_download", {{"id", 7}}, "invalid args `id` for command `cancel_download`: invalid type: integer `7`, expected a string"},
      {"cancel_download", {{"id", nullptr}}, "invalid args `id` for command `cancel_download`: invalid type: null, expected a string"},
      {"remove_install_record", {{"productId", json::array()}},
       "invalid args `productId` for command `remove_install_record`: invalid type: sequence, expected a string"},
      {"record_install", {{"id", "x"}, {"installLocation", "C:\\A"}, {"uninstallerPath", true}},
       "invalid args `uninstallerPath` for command `record_install`: invalid type: boolean `true`, expected a string"},
  };
  for (const auto& c : cases) EXPECT_EQ(host.call(c.command, c.args)["err"], c.error) << c.command;
  // A key typed "string or null" may be left out; extra keys are ignored.
  EXPECT_EQ(host.call("remove_install_record", {{"productId", "none"}, {"extra", 1}})["ok"], false);
  auto without_architecture = host.call("request_download_url", {{"url", "https://x/y.msi"}, {"platform", "windows"}});
  EXPECT_EQ(without_architecture["err"].get<std::string>().find("invalid args"), std::string::npos);
}

TEST_F(HeadlessTest, MalformedLinesAreAnsweredAndTheHostGoesOn) {
  HeadlessHost host(folders);
  const std::string lines[] = {
      "not json",
      "[1,2]",
      "{\"id\": 1}",
      "{\"cmd\": \"get_platform\"}",
      "{\"id\": 1, \"cmd\": \"get_platform\", \"args\": \"\xff\xfe\"}",
      "\xc3\x28 {\"id\":1}",
      std::string(200000, '[') + std::string(200000, ']'),
      "{\"id\": 1e999999, \"cmd\": 5}",
      std::string("{\"id\": 1, \"cmd\": \"get_platform\"}") + '\0' + "junk",
      "",
  };
  for (const auto& line : lines) {
    auto answer = host.send_raw(line);
    EXPECT_TRUE(answer["id"].is_null()) << line.substr(0, 40);
    EXPECT_TRUE(answer["err"].is_string());
  }
  EXPECT_EQ(host.send_raw(R"({"id": "s", "cmd": "get_platform", "args": []})")["err"], "\"args\" must be a JSON object.");
  EXPECT_EQ(host.call("get_platform")["ok"], "windows");
}

TEST_F(HeadlessTest, SurvivesAHundredMegabyteLine) {
  HeadlessHost host(folders);
  std::string line = R"({"id": 9, "cmd": "get_platform", "args": {"padding": ")" + std::string(100'000'000, 'a') + "\"}}";
  EXPECT_EQ(host.send_raw(line), json::parse(R"({"id":9,"ok":"windows"})"));
}

TEST_F(HeadlessTest, EndOfInputEndsTheProcess) {
  HeadlessHost host(folders);
  EXPECT_EQ(host.call("get_platform")["ok"], "windows");
  host.process().close_input();
  EXPECT_EQ(host.process().wait(std::chrono::seconds(5)), 0);
}

TEST_F(HeadlessTest, AssetLinesAnswerWhatTheAssetHostServes) {
  HeadlessHost host(folders);
  auto page = host.send_raw(R"({"id":3,"asset":"/site/software/?surface=desktop&platform=windows"})")["ok"];
  EXPECT_EQ(page["key"], "/site/software/index.html");
  EXPECT_EQ(page["type"], "text/html");
  EXPECT_EQ(page["bytes"], page["body"].get<std::string>().size());
  auto shell = host.send_raw(R"({"id":4,"asset":"/no/such/page"})")["ok"];
  EXPECT_EQ(shell["key"], "/index.html");
  EXPECT_NE(shell["body"].get<std::string>().find("host-bridge.js"), std::string::npos);
  // Binary assets are described without their bytes.
  auto image = host.send_raw(R"({"id":5,"asset":"/site/icon-32.png"})")["ok"];
  EXPECT_EQ(image["type"], "image/png");
  EXPECT_GT(image["bytes"], 0);
  EXPECT_FALSE(image.contains("body"));
  EXPECT_EQ(host.send_raw(R"({"id":6,"asset":17})"), json::parse(R"({"id":6,"err":"An asset line needs a string \"asset\"."})"));
}

TEST_F(HeadlessTest, ChoosePathAnswersTheStandInChoiceOrACancel) {
  // A name beyond the system's narrow code page comes back exactly.
  const std::string chosen = testing::host_path(folder / "Apps" / std::filesystem::path(u8"Outil データ"));
  HeadlessHost answering(folders, {"--choose-answer", chosen});
  struct Case {
    json args;
    json answer;
  };
  const Case cases[] = {
      {{{"kind", "folder"}}, {{"ok", chosen}}},
      {{{"kind", "file"}, {"title", "Uninstaller"}}, {{"ok", chosen}}},
      {{{"kind", "folder"}, {"title", nullptr}}, {{"ok", chosen}}},
      {{{"kind", "drive"}}, {{"err", "Choose a folder or a file."}}},
  };
  for (const auto& item : cases) {
    auto answer = answering.call("choose_path", item.args);
    answer.erase("id");
    EXPECT_EQ(answer, item.answer) << item.args.dump();
  }
  // Without a stand-in the user cancels. (A second host needs its own data folder.)
  HeadlessHost cancelling({folders.resources, folder / "other-data", folders.temp});
  EXPECT_EQ(cancelling.call("choose_path", {{"kind", "file"}})["ok"], nullptr);
}

}  // namespace
}  // namespace quillmere
