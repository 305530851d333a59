/*
 * Tests saving and loading the download history file: the exact pretty-printed layout and field
 * order, loads that reject unusable files without changing them, and damaged files kept aside
 * before an overwrite. They also cover unknown keys being dropped and the repair applied to
 * records that were active when the host stopped. Save must fail visibly when the folder cannot be
 * created or the target cannot be replaced, and concurrent saves must never mix. A per-record JSON
 * cache must produce exactly the bytes of printing the whole list at once.
 */
#include "downloads/download_history.hpp"
#include "downloads/record_json_cache.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "tests/support/file_helpers.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere {
namespace {

using testing::read_text;
using testing::write_text;

// Builds a complete record with fixed fields apart from id, state and bytes. total_bytes is 2048,
// so bytes of 2048 means a finished transfer.
DownloadRecord record(std::string id, std::string state, std::uint64_t bytes = 0) {
  DownloadRecord r;
  r.id = std::move(id);
  r.product_id = "github-ink";
  r.name = "Ink";
  r.version = "v1.2";
  r.platform = "windows";
  r.architecture = "x64";
  r.filename = "Ink-v1.2-x64.msi";
  r.state = state_from_text(state);
  r.bytes = bytes;
  r.total_bytes = 2048;
  return r;
}

struct HistoryTest : ::testing::Test {
  testing::TempFolder folder;
  AppHandle app;
  void SetUp() override { app.folders.app_data_folder = folder / "data"; }
  std::filesystem::path history() const { return folder / "data" / kDownloadHistoryFile; }
};

// The store writes the history and the events from cached per-record texts: the bytes must be
// those of the whole list printed at once, as records change, come and go between two uses.
TEST(RecordJsonCache, BuildsTheSameDocumentsAsPrintingTheWholeList) {
  // Every record gets a new revision. "a" and "a_moved" share an id but differ in revision and
  // content, and the fourth step swaps them with no layout call, so text cached for "a" must not
  // be reused.
  std::uint64_t revision = 0;
  auto touched = [&](DownloadRecord r) {
    r.revision.value = ++revision;
    return r;
  };
  auto odd = touched(record("b", "failed", 7));
  // The name mixes non-ASCII text, quotes and a newline to test escaping; the reset architecture
  // must print as null.
  odd.name = "Блокнот \"quoted\"\n";
  odd.architecture.reset();
  odd.error = "Package server returned HTTP 404 Not Found.";
  auto a = touched(record("a", "ready", 1));
  auto a_moved = touched(record("a", "downloading", 9));  // the same record, changed
  RecordJsonCache cache;
  struct Step {
    std::function<void()> layout;  // what the store tells the cache of the list's layout
    std::vector<DownloadRecord> list;
  };
  // The steps cover: empty list, insert at 0, insert at 1, change in place, move, then clear.
  std::vector<Step> steps{{[&] { cache.replaced(); }, {}},
                          {[&] { cache.inserted(0); }, {a}},
                          {[&] { cache.inserted(1); }, {a, odd}},
                          {[] {}, {a_moved, odd}},
                          {[&] { cache.erased(0), cache.inserted(1); }, {odd, a_moved}},
                          {[&] { cache.replaced(); }, {}}};
  for (const auto& step : steps) {
    step.layout();
    // A new list revision for each step.
    ++revision;
    // Both the pretty and the compact form must equal printing the whole list.
    EXPECT_EQ(pretty_document(cache.pretty(step.list, revision)), to_pretty_json(download_list_to_json(step.list)));
    EXPECT_EQ(compact_document(cache.compact(step.list, revision)), to_compact_json(download_list_to_json(step.list)));
  }
}

TEST_F(HistoryTest, SavesPrettyPrintedRecordsInFieldOrder) {
  ASSERT_TRUE(save_download_history(app, {}));
  // An empty list saves as "[]" with no line breaks.
  EXPECT_EQ(read_text(history()), "[]");

  auto r = record("a", "ready", 2048);
  r.file_path = "/d/Ink-v1.2-x64.msi";
  r.architecture.reset();
  ASSERT_TRUE(save_download_history(app, {r}));
  // The key order is fixed, and absent optional values print as null.
  EXPECT_EQ(read_text(history()),
            "[\n  {\n    \"id\": \"a\",\n    \"productId\": \"github-ink\",\n    \"name\": \"Ink\",\n"
            "    \"version\": \"v1.2\",\n    \"platform\": \"windows\",\n    \"architecture\": null,\n"
            "    \"filename\": \"Ink-v1.2-x64.msi\",\n    \"state\": \"ready\",\n    \"bytes\": 2048,\n"
            "    \"totalBytes\": 2048,\n    \"error\": null,\n    \"filePath\": \"/d/Ink-v1.2-x64.msi\"\n  }\n]");
  // Loading gives back a record equal to the one saved.
  EXPECT_EQ(load_download_history(app), std::vector<DownloadRecord>{r});
}

TEST_F(HistoryTest, UnusableFilesLoadAsEmptyWithoutTouchingThem) {
  // full is a record object without its closing brace, so each case can add fields before closing
  // it.
  const char* full = R"({"id":"a","productId":"p","name":"n","version":"v","platform":"windows","filename":"f","state":"ready","bytes":1)";
  // In order: not JSON, an object instead of an array, text after the array, negative bytes, no
  // state, totalBytes as a string, an error that is not valid UTF-8, and a NUL after a valid "[]".
  const std::string cases[] = {
      "not json",
      "{}",
      std::string("[") + full + "}] trailing",
      std::string("[") + full + ",\"bytes\":-1}]",
      R"([{"id":"a","productId":"p","name":"n","version":"v","platform":"windows","filename":"f","bytes":1}])",  // no state
      std::string("[") + full + ",\"totalBytes\":\"9\"}]",
      std::string("[") + full + ",\"error\":\"\xff\"}]",
      std::string("[]") + '\0' + "garbage",
  };
  for (const auto& text : cases) {
    write_text(history(), text);
    EXPECT_TRUE(load_download_history(app).empty()) << text;
    // Loading never rewrites the file it rejected.
    EXPECT_EQ(read_text(history()), text);
  }
}

TEST_F(HistoryTest, ADamagedFileIsKeptAsideBeforeItIsOverwritten) {
  write_text(history(), "[{\"id\": \"half-writ");
  EXPECT_TRUE(load_download_history(app).empty());
  ASSERT_TRUE(save_download_history(app, {}));
  std::vector<std::string> kept;
  // Only files ending in .damaged are collected.
  for (const auto& file : std::filesystem::directory_iterator(folder / "data"))
    if (file.path().extension() == ".damaged") kept.push_back(read_text(file.path()));
  EXPECT_EQ(kept, std::vector<std::string>{"[{\"id\": \"half-writ"});
  EXPECT_EQ(read_text(history()), "[]");
  EXPECT_TRUE(load_download_history(app).empty());  // a sound empty history is not kept aside
  // Two entries remain, the history and one damaged copy, so no temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "data"), {}), 2);
}

TEST_F(HistoryTest, OptionalKeysMayBeMissingAndExtraKeysAreDropped) {
  // An unknown state is kept as its text, and the unknown key "extra" is ignored.
  write_text(history(), R"([{"id":"a","productId":"p","name":"n","version":"v","platform":"macos","filename":"f.dmg","state":"anything","bytes":5,"extra":true}])");
  auto loaded = load_download_history(app);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(record_state_text(loaded[0]), "anything");
  // Missing optional keys load as empty optionals.
  EXPECT_FALSE(loaded[0].architecture || loaded[0].total_bytes || loaded[0].error || loaded[0].file_path);
  ASSERT_TRUE(save_download_history(app, loaded));
  // Saving writes only known keys, so "extra" is gone.
  EXPECT_EQ(read_text(history()).find("extra"), std::string::npos);
}

TEST(RepairInterruptedDownloads, FailsActiveRecordsAndCancelsPendingStops) {
  auto failed = record("f", "failed", 7);
  failed.error = "Network is down.";
  auto stopping = record("s", "stopping", 9);
  stopping.error = "Waiting for the active transfer to stop.";
  std::vector<DownloadRecord> input{record("q", "queued", 0), record("d", "downloading", 600), record("v", "verifying", 2048),
                                    record("r", "ready", 2048), failed, record("c", "canceled", 3), stopping};
  auto repaired = repair_interrupted_downloads(input);
  ASSERT_EQ(repaired.size(), input.size());
  // Queued, downloading and verifying records become failed with the closed-before-finishing
  // sentence and keep their bytes.
  for (size_t i = 0; i < 3; ++i) {
    auto expected = input[i];
    expected.state = DownloadState::Failed;
    expected.error = kClosedBeforeFinishing;
    EXPECT_EQ(repaired[i], expected);
  }
  // Ready, failed and canceled records come back unchanged.
  for (size_t i = 3; i < 6; ++i) EXPECT_EQ(repaired[i], input[i]);
  // A pending stop becomes canceled with the user-cancel sentence, and its 9 bytes are kept.
  EXPECT_EQ(repaired[6].state, DownloadState::Canceled);
  EXPECT_EQ(repaired[6].error, kCanceledByUser);
  EXPECT_EQ(repaired[6].bytes, 9u);
}

TEST_F(HistoryTest, SaveFailsWhenTheFolderCannotBeCreated) {
  // A regular file at blocker makes creating blocker/data fail.
  write_text(folder / "blocker", "a file where a folder should be");
  app.folders.app_data_folder = folder / "blocker" / "data";
  auto saved = save_download_history(app, {});
  ASSERT_FALSE(saved);
  EXPECT_FALSE(saved.error().empty());
}

TEST_F(HistoryTest, ReplacesAnUnrenamableTargetByDeletingItFirst) {
  // The target path is an empty folder; save must delete it and then place the file.
  std::filesystem::create_directories(history());  // rename(2) cannot put a file over a folder
  ASSERT_TRUE(save_download_history(app, {record("a", "ready")}));
  EXPECT_EQ(load_download_history(app).size(), 1u);

  std::filesystem::remove(history());
  // A folder that is not empty cannot be deleted, so this save must fail with the replace
  // sentence.
  write_text(history() / "keeps-the-folder", "x");
  auto saved = save_download_history(app, {});
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().starts_with("Cannot replace download history: ")) << saved.error();
}

TEST_F(HistoryTest, ConcurrentSavesNeverInterleave) {
  std::vector<std::thread> writers;
  std::atomic<int> failures = 0;
  for (int t = 0; t < 6; ++t)
    writers.emplace_back([&, t] {
      // Six writers save lists of 0, 40, ..., 200 records, 30 times each.
      std::vector<DownloadRecord> list(static_cast<size_t>(t) * 40, record("id-" + std::to_string(t), "ready"));
      for (int i = 0; i < 30; ++i)
        if (!save_download_history(app, list)) ++failures;
    });
  for (auto& w : writers) w.join();
  EXPECT_EQ(failures, 0);
  auto text = read_text(history());
  // Interleaved text would make this parse throw. A size that is a multiple of 40 matches one
  // writer's list.
  auto document = nlohmann::json::parse(text);  // whole, not a mix of two saves
  EXPECT_EQ(document.size() % 40, 0u);
}

}  // namespace
}  // namespace quillmere
