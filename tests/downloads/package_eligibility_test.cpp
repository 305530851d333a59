// Which package a request names and every refusal, in their order, without any server: the
// refusals all come before a transfer starts.
#include "downloads/package_eligibility.hpp"

#include <gtest/gtest.h>

#include "downloads/package_selection.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/package_catalog.hpp"
#include "tests/support/nginx_server.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere {
namespace {

using nlohmann::json;
using testing::catalog_entry;
using testing::package;

// Sixty-four hex characters, the length the checksum check accepts; the "sha-63" and "sha-space"
// cases differ from it only in length or in one non-hex character.
const std::string kSha(64, 'a');
// The URL `entry("ink")` builds, so a request by this URL names the "ink" package.
const std::string kUrl = "https://dl.quillmere.test/ink.exe";

// Each test gets its own folder with "resources" and "data" under it. Accepted transfers connect
// to a listener that never answers, so the records they make stay "queued" while the test reads
// them.
struct EligibilityTest : ::testing::Test {
  testing::TempFolder folder;
  AppHandle app;
  AppState state{app};
  testing::SilentListener silent;  // accepted transfers wait there for ever, staying "queued"
  void SetUp() override {
    app.folders.resource_folder = folder / "resources";
    app.folders.app_data_folder = folder / "data";
    // This sends dl.quillmere.test:443 to the silent listener on loopback. The catalog URLs keep
    // their real host name, so the host and port checks still see that name.
    app.http.connect_to = {"dl.quillmere.test:443:127.0.0.1:" + std::to_string(silent.port())};
  }
  // The file under "resources" is the catalog that requests are judged against. Before the first
  // call here there is none.
  void write_catalog(const json& entries) { testing::write_text(folder / "resources" / "catalog.json", entries.dump()); }
  json entry(const std::string& id, const std::function<void(json&)>& change = {}) {
    json e = catalog_entry(id, package("https://dl.quillmere.test/" + id + ".exe", kSha));
    if (change) change(e);
    return e;
  }
  // A record put straight into the list, not made by a request. It carries part-done bytes and an
  // error, so a continue can be seen to reset some fields and keep others. Its id is "seed-" plus
  // the state, for example "seed-failed".
  DownloadRecord seeded(const std::string& product, const std::string& state_name) {
    DownloadRecord r;
    r.id = "seed-" + state_name;
    r.product_id = product;
    r.name = product;
    r.version = "1.0";
    r.platform = "windows";
    r.architecture = "x64";
    r.filename = product + "-1.0.exe";
    r.state = state_from_text(state_name);
    r.bytes = 10;
    r.total_bytes = 20;
    r.error = "earlier failure";
    return r;
  }
};

TEST_F(EligibilityTest, RequestsByProductAreRefusedWithTheFirstFailingCheck) {
  // With no catalog written yet, "linux" is still refused for its platform, so the platform check
  // is answered before anything is looked up in the catalog.
  EXPECT_EQ(accept_package_request(app, state, "ink", "linux").error(), "Unsupported platform.");  // no catalog yet
  auto windows_package = [](json& e) -> json& { return e["release"]["packages"]["windows"]; };
  // In "unreviewed", a review status of "Approved" is refused, unlike the default entry's status.
  // "member-unreviewed" has both faults and gets the review sentence, so review is judged before
  // membership.
  write_catalog(json::array({
      entry("unreviewed", [](json& e) { e["listingReview"]["status"] = "Approved"; }),
      entry("member", [](json& e) { e["membership"] = "included"; }),
      entry("member-unreviewed", [](json& e) { e["membership"] = "included"; e.erase("listingReview"); }),
      entry("android-zip", [](json& e) { e["release"]["packages"]["android"] = {{"format", "zip"}}; }),
      entry("no-url", [&](json& e) { windows_package(e).erase("url"); }),
      entry("bad-url", [&](json& e) { windows_package(e)["url"] = "not a url"; }),
      entry("no-hosts", [&](json& e) { windows_package(e).erase("allowedHosts"); }),
      entry("http", [&](json& e) { windows_package(e)["url"] = "http://dl.quillmere.test/a.exe"; }),
      entry("port-8443", [&](json& e) { windows_package(e)["url"] = "https://dl.quillmere.test:8443/a.exe"; }),
      entry("other-host", [&](json& e) { windows_package(e)["url"] = "https://cdn.quillmere.test/a.exe"; }),
      entry("sha-63", [&](json& e) { windows_package(e)["sha256"] = std::string(63, 'a'); }),
      entry("sha-space", [&](json& e) { windows_package(e)["sha256"] = std::string(63, 'a') + " "; }),
      entry("zip-no-arch", [&](json& e) { windows_package(e)["format"] = "zip"; windows_package(e)["filename"] = "ink.zip"; }),
      entry("no-variant", [](json& e) {
        // The plain windows package is still present, but a windows variants list holding only an
        // arm64 zip leaves nothing for this x64 device.
        e["release"]["packageVariants"]["windows"] = json::array({{{"format", "zip"}, {"architecture", "arm64"}}});
      }),
  }));
  struct Case {
    std::string product, platform, error;
  };
  // The order of the sentences follows the order of the checks. "member" on macos gets the
  // membership sentence, while "no-url" on macos finds no macos package, so membership comes
  // before the platform's package is looked up. Bad syntax, plain http, port 8443 and a foreign
  // host all share one trust sentence. A missing host list has its own sentence.
  const Case cases[] = {
      {"absent", "windows", "This app is not in the catalog."},
      {"unreviewed", "windows", "This listing has not passed human eligibility review."},
      {"member", "windows", "Member-only packages are not available in the desktop installer."},
      {"member-unreviewed", "windows", "This listing has not passed human eligibility review."},
      {"android-zip", "android", "Android downloads must be APK packages."},
      {"member", "macos", "Member-only packages are not available in the desktop installer."},
      {"no-url", "macos", "No package is listed for this platform."},
      {"no-url", "windows", "The package URL is not configured."},
      {"bad-url", "windows", "The package source is not trusted."},
      {"no-hosts", "windows", "The package host allowlist is not configured."},
      {"http", "windows", "The package source is not trusted."},
      {"port-8443", "windows", "The package source is not trusted."},
      {"other-host", "windows", "The package source is not trusted."},
      {"sha-63", "windows", "A valid SHA-256 checksum is required before downloading this package."},
      {"sha-space", "windows", "A valid SHA-256 checksum is required before downloading this package."},
      {"zip-no-arch", "windows", "No package is published for this device architecture."},
      {"no-variant", "windows", "No package is published for this device architecture."},
  };
  for (const auto& c : cases) {
    auto answer = accept_package_request(app, state, c.product, c.platform);
    // `ASSERT` stops at the first accepted case, because an accepted case would leave a record
    // that spoils the checks after the loop.
    ASSERT_FALSE(answer) << c.product;
    EXPECT_EQ(answer.error(), c.error) << c.product << " " << c.platform;
  }
  // No refusal adds a record or writes the history file.
  EXPECT_TRUE(state.downloads.copy().empty());
  EXPECT_FALSE(std::filesystem::exists(folder / "data" / "download-history.json"));
}

TEST_F(EligibilityTest, AcceptedRequestsMakeRecordsAndContinueOnlyByProduct) {
  write_catalog(json::array({
      entry("ink", [](json& e) {
        e["name"] = "My App!";
        e["release"]["version"] = "2.1 beta";
        auto& p = e["release"]["packages"]["windows"];
        // The mixed-case host and the non-string 7 do not cause a refusal, so the host match
        // ignores ASCII case and skips entries that are not strings.
        p["allowedHosts"] = {"DL.Quillmere.Test", 7};
        // An explicit :443 is accepted, unlike :8443 in the first test.
        p["url"] = "https://dl.quillmere.test:443/ink.exe";
        // Upper-case hex passes the checksum check.
        p["sha256"] = std::string(64, 'A');
        p["sizeBytes"] = nullptr;
      }),
      entry("pad"),
  }));
  auto id = accept_package_request(app, state, "ink", "windows");
  ASSERT_TRUE(id) << id.error();
  auto records = state.downloads.copy();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, *id);
  // The file name comes from the listing's name and version, not from the URL's "ink.exe".
  EXPECT_EQ(records[0].filename, "My-App-2.1-beta.exe");
  // A request by product records the device architecture, even for a package that declares none.
  EXPECT_EQ(records[0].architecture, "x64");
  EXPECT_EQ(records[0].total_bytes, 0u);  // a null size is 0, not null
  // The queued record blocks a second request for the same product.
  EXPECT_EQ(accept_package_request(app, state, "ink", "windows").error(), "This package is already in your download list.");

  // With only a failed record, a request by URL adds a second record and one by product
  // continues the failed one under its own id.
  state.downloads.lock().add(seeded("pad", "failed"));
  // The failed "pad" record does not block a request by URL, which makes a new record.
  auto by_url = accept_package_url(app, state, "https://dl.quillmere.test/pad.exe");
  ASSERT_TRUE(by_url) << by_url.error();
  // A request by product returns the failed record's own id instead of a new one.
  EXPECT_EQ(accept_package_request(app, state, "pad", "windows").value(), "seed-failed");
  records = state.downloads.copy();
  // Three records: "ink", the continued seed, and the URL's record last, so the continue happened
  // in place.
  ASSERT_EQ(records.size(), 3u);
  // Continuing sets the state to queued and clears the old error, but the byte count of 10 stays.
  EXPECT_EQ(records[1].state, "queued");
  EXPECT_EQ(records[1].error, std::nullopt);
  EXPECT_EQ(records[1].bytes, 10u);
  EXPECT_EQ(records[2].id, *by_url);
}

TEST_F(EligibilityTest, RequestsByUrlMatchTheSerialisedAddress) {
  write_catalog(json::array({
      entry("ink", [](json& e) {
        e["release"]["packages"]["windows"]["url"] = "https://DL.quillmere.test/a/../Setup.EXE?x=1";
        // The variant has no "architecture" member, yet its record gets "arm64". Its file name
        // follows name and version ("ink-1.0.dmg"), not the variant's "filename".
        e["release"]["packageVariants"]["macos"] = json::array(
            {{{"url", "https://dl.quillmere.test/ink-arm64.dmg"}, {"filename", "ink-arm64.dmg"}, {"format", "dmg"}, {"sha256", kSha},
              {"allowedHosts", {"dl.quillmere.test"}}}});
      }),
      entry("pad", [](json& e) { e["release"]["packages"]["windows"]["format"] = "zip"; }),
  }));
  struct Case {
    std::string url, error;
  };
  // A query naming ink.exe does not help, because the path ends in "download". ".msix" is a type
  // the installer does not handle. ".msi" and "other.exe" are handled types that no catalog
  // package lists. "pad.exe" is pad's URL, but pad's format is zip.
  const Case cases[] = {
      {"not a url", "The download URL is invalid."},
      {"https://dl.quillmere.test/download?file=ink.exe", "This file type is not handled by the installer."},
      {"https://dl.quillmere.test/ink.msix", "This file type is not handled by the installer."},
      {"https://dl.quillmere.test/ink.msi", "This download URL is not an approved catalog package."},
      {"https://dl.quillmere.test/other.exe", "This download URL is not an approved catalog package."},
      {"https://dl.quillmere.test/pad.exe", "The package URL extension does not match the catalog format."},
  };
  for (const auto& c : cases) EXPECT_EQ(accept_package_url(app, state, c.url).error(), c.error) << c.url;
  EXPECT_TRUE(state.downloads.copy().empty());

  EXPECT_TRUE(accept_package_url(app, state, "https://dl.quillmere.test/Setup.EXE?x=1"));
  EXPECT_TRUE(accept_package_url(app, state, "https://dl.quillmere.test/ink-arm64.dmg"));
  auto records = state.downloads.copy();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].platform, "windows");
  // A windows package taken by URL keeps no architecture.
  EXPECT_EQ(records[0].architecture, std::nullopt);
  EXPECT_EQ(records[1].platform, "macos");
  EXPECT_EQ(records[1].architecture, "arm64");
  EXPECT_EQ(records[1].filename, "ink-1.0.dmg");
}

// A request or a continue whose history save fails leaves the list as the history holds it:
// no queued record without a transfer, no claimed file name, nothing blocking the product.
TEST_F(EligibilityTest, AFailedSaveLeavesNothingThatBlocksTheProduct) {
  write_catalog(json::array({entry("ink"), entry("pad")}));
  state.downloads.lock().add(seeded("pad", "failed"));
  // The history's temporary file cannot be written while this folder (not empty, so that a
  // failed save's clean-up cannot remove it) stands in its place.
  auto blocker = folder / "data" / "download-history.json.tmp";
  // Writing "kept" creates the blocking folder.
  testing::write_text(blocker / "kept", "");

  auto by_product = accept_package_request(app, state, "ink", "windows");
  ASSERT_FALSE(by_product);
  // The URL of "ink" is refused too, so the failed request above left no record that blocks it.
  EXPECT_FALSE(accept_package_url(app, state, kUrl));
  // The continue also fails, and the seeded record keeps its failed state and its error.
  EXPECT_FALSE(accept_package_request(app, state, "pad", "windows"));
  auto records = state.downloads.copy();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].state, "failed");
  EXPECT_EQ(records[0].error, "earlier failure");

  std::filesystem::remove_all(blocker);
  auto again = accept_package_request(app, state, "ink", "windows");
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(accept_package_request(app, state, "pad", "windows").value(), "seed-failed");
  records = state.downloads.copy();
  // After the blocker is gone, the seed (index 0) is continued in place and "ink" is appended.
  // "ink" gets the plain name with no "-2", so the earlier refusal held no claim on it.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].state, "queued");
  EXPECT_EQ(records[1].filename, "ink-1.0.exe");  // the failed request's claim was let go
}

TEST(PackageSelection, WindowsVariantsPreferTheRequestedArchitectureThenAnyExe) {
  // This zip declares no architecture, yet x64 picks it ahead of `arm_exe`.
  json x64_zip{{"format", "zip"}, {"filename", "ink-win-x86_64.zip"}};
  json arm_zip{{"format", "zip"}, {"architecture", "arm64"}};
  json arm_exe{{"format", "exe"}, {"filename", "ink-arm64-setup.exe"}};
  auto entry_with = [](json variants) { return json{{"release", {{"packageVariants", {{"windows", variants}}}}}}; };
  EXPECT_EQ(*select_package(entry_with({x64_zip, arm_zip, arm_exe}), "windows", "x64").value(), x64_zip);
  // With no x64 match, any exe is taken, even one whose name says arm64.
  EXPECT_EQ(*select_package(entry_with({arm_zip, arm_exe}), "windows", "x64").value(), arm_exe);
  // A zip for another architecture is never a fallback.
  EXPECT_FALSE(select_package(entry_with({arm_zip}), "windows", "x64"));
  // A variants list whose only element is not an object falls back to the plain macos package.
  json macos{{"release", {{"packages", {{"macos", {{"format", "dmg"}}}}}, {"packageVariants", {{"macos", json::array({1})}}}}}};
  EXPECT_EQ(*select_package(macos, "macos", "x64").value(), json({{"format", "dmg"}}));
}

TEST(PackageSelection, FileNamesKeepOnlySafeCharactersPerScalarValue) {
  struct Case {
    std::string name, version, format, expected;
  };
  // A name made only of multibyte sequences keeps none of them, leaving "-1.0.exe". The two-byte
  // sequence in the third case is dropped whole. Leading and trailing hyphens are trimmed from the
  // name, "_" is kept, and "/" or a space becomes "-". In the last case, the four-byte sequence
  // and its following space leave no leading hyphen.
  const Case cases[] = {
      {"My App!", "2.1 beta", "exe", "My-App-2.1-beta.exe"},
      {"\xe6\x97\xa5\xe6\x9c\xac", "1.0", "exe", "-1.0.exe"},
      {"Caf\xc3\xa9", "v1", "zip", "Caf-v1.zip"},
      {"--Ink_Pad--", "1/2", "e x e", "Ink_Pad-1-2.e-x-e"},
      {"\xf0\x9f\x98\x80 Emoji", "1", "apk", "Emoji-1.apk"},
  };
  for (const auto& c : cases) EXPECT_EQ(package_file_name(c.name, c.version, c.format), c.expected) << c.name;
}

}  // namespace
}  // namespace quillmere
