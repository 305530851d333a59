/*
 * Tests how load_catalog chooses between the installed catalog in the resource folder and the
 * refreshed snapshot in the data folder, and two lookup helpers over a parsed catalog. The fixture
 * always writes an installed catalog whose one entry has id "installed"; database_mode adds a
 * config that turns the snapshot on, refreshed writes a snapshot, and loaded_id reads the first
 * entry's id back. Local mode ignores the snapshot, while database mode falls back to the
 * installed catalog only when the snapshot is missing or not UTF-8 and reports any other damage as
 * an error.
 */
#include "catalog/snapshot_store.hpp"

#include <gtest/gtest.h>

#include "catalog/catalog_document.hpp"
#include "host/config/app_config.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/temp_folder.hpp"

#ifdef _WIN32
#include <windows.h>

#include "host/platform/system_error_text.hpp"
#endif

namespace quillmere {
namespace {

using testing::write_text;

struct SnapshotTest : ::testing::Test {
  testing::TempFolder folder;
  AppHandle app;
  void SetUp() override {
    app.folders.resource_folder = folder / "resources";
    app.folders.app_data_folder = folder / "data";
    write_text(folder / "resources" / kCatalogFile, R"([{"id":"installed"}])");
  }
  void database_mode() {
    write_text(folder / "resources" / kAppConfigFile, R"({"mode":"database","siteUrl":"https://s/"})");
  }
  void refreshed(const std::string& text) { write_text(folder / "data" / kCatalogFile, text); }
  // Errors come back prefixed with "error: ", so a failed load can never compare equal to an
  // expected id.
  std::string loaded_id() {
    auto catalog = load_catalog(app);
    if (!catalog) return "error: " + catalog.error();
    return (*catalog)[0]["id"];
  }
};

TEST_F(SnapshotTest, LocalModeReadsTheInstalledSnapshotEvenWhenARefreshedOneExists) {
  refreshed(R"([{"id":"refreshed"}])");
  EXPECT_EQ(loaded_id(), "installed");
}

TEST_F(SnapshotTest, DatabaseModeReadsTheRefreshedSnapshotAndFallsBackOnlyWhenItCannotBeRead) {
  database_mode();
  EXPECT_EQ(loaded_id(), "installed");  // none yet
  refreshed(R"([{"id":"refreshed"}])");
  EXPECT_EQ(loaded_id(), "refreshed");
  refreshed("[{\"id\":\"\xff\"}]");  // not UTF-8: unreadable, so the installed one serves
  EXPECT_EQ(loaded_id(), "installed");
  refreshed("[{\"id\": broken");  // readable but damaged: no fallback
  auto catalog = load_catalog(app);
  ASSERT_FALSE(catalog);
  EXPECT_NE(catalog.error().find("parse error"), std::string::npos) << catalog.error();
}

// The text before the NUL is valid JSON, but the whole file is parsed, so the trailing bytes turn
// it into parse error 101 rather than being ignored or sending the load to the installed catalog.
TEST_F(SnapshotTest, ASnapshotWithANulByteIsNotJson) {
  database_mode();
  refreshed(std::string(R"([{"id":"refreshed"}])") + '\0' + "garbage");
  EXPECT_TRUE(loaded_id().starts_with("error: [json.exception.parse_error.101]")) << loaded_id();
}

// With no snapshot to read and the installed file removed, the expected error is the system's
// file-not-found text on each platform, not a JSON message.
TEST_F(SnapshotTest, BothSnapshotsUnreadableGivesTheSystemError) {
  database_mode();
  std::filesystem::remove(folder / "resources" / kCatalogFile);
  auto catalog = load_catalog(app);
  ASSERT_FALSE(catalog);
#ifdef _WIN32
  EXPECT_EQ(catalog.error(), platform::system_error_text(std::error_code(ERROR_FILE_NOT_FOUND, std::system_category())));
#else
  EXPECT_EQ(catalog.error(), "No such file or directory");
#endif
}

// The entry with a numeric id and the one differing only in case are both passed over, and of the
// two entries with id "ink" the first (n 1) is returned; an object in place of an array yields
// null.
TEST(CatalogDocument, FindsTheFirstEntryWithExactlyThatId) {
  auto catalog = Json::parse(R"([{"id":5},{"id":"Ink"},{"id":"ink","n":1},{"id":"ink","n":2}])");
  const Json* entry = find_catalog_entry(catalog, "ink");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ((*entry)["n"], 1);
  EXPECT_EQ(find_catalog_entry(catalog, "missing"), nullptr);
  EXPECT_EQ(find_catalog_entry(Json::object(), "ink"), nullptr);
}

// In pointers "~1" stands for "/" and "~0" for "~", so "/release/a~1b/m~0n" reaches key "m~n"
// under "a/b"; "01" is refused as an array index because of its leading zero, and a missing key
// gives null.
TEST(JsonPointer, LooksUpByRfc6901) {
  auto doc = Json::parse(R"({"release":{"packages":{"windows":{"url":"u"}},"a/b":{"m~n":"x"}},"list":[1,{"k":"v"}]})");
  EXPECT_EQ(string_at_pointer(doc, "/release/packages/windows/url"), "u");
  EXPECT_EQ(string_at_pointer(doc, "/release/a~1b/m~0n"), "x");
  EXPECT_EQ(string_at_pointer(doc, "/list/1/k"), "v");
  EXPECT_EQ(value_at_pointer(doc, "/list/01"), nullptr);
  EXPECT_EQ(value_at_pointer(doc, "/release/packages/macos"), nullptr);
  EXPECT_EQ(string_at_pointer(doc, "/list/0"), std::nullopt);  // a number is not a string
}

}  // namespace
}  // namespace quillmere
