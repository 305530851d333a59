// The history writer: many savers, one file, the newest text on disk, and each saver told the
// result of a save that covered its own text.
#include "downloads/history_writer.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "downloads/download_history.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere {
namespace {

struct HistoryWriterTest : ::testing::Test {
  testing::TempFolder folder;
  AppHandle app;
  HistoryWriter writer{HistoryFile(app)};
  std::mutex list_lock;  // stands in for the store's: texts are handed over in list order
  void SetUp() override { app.folders.app_data_folder = folder / "data"; }
};

TEST_F(HistoryWriterTest, TheNewestTextWinsAndEverySaverHearsBack) {
  std::vector<std::thread> savers;
  std::atomic<int> failures = 0;
  std::atomic<int> last = 0;
  for (int t = 0; t < 6; ++t)
    savers.emplace_back([&] {
      for (int i = 0; i < 40; ++i) {
        HistoryWriter::Ticket ticket;
        {
          std::lock_guard guard(list_lock);
          int n = ++last;
          ticket = writer.submit(std::string("[").append(std::to_string(n)).append("]"));
        }
        if (!writer.wait(ticket)) ++failures;
      }
    });
  for (auto& saver : savers) saver.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(testing::read_text(folder / "data" / kDownloadHistoryFile),
            std::string("[").append(std::to_string(last.load())).append("]"));
}

TEST_F(HistoryWriterTest, AFailedSaveAnswersItsErrorAndTheNextSaveWritesTheNewestText) {
  // A folder with a file in it at the save file's name: no save can be written.
  testing::write_text(folder / "data" / "download-history.json.tmp" / "blocker", "x");
  auto failed = writer.wait(writer.submit("[1]"));
  ASSERT_FALSE(failed);
  EXPECT_FALSE(failed.error().empty());
  std::filesystem::remove_all(folder / "data" / "download-history.json.tmp");
  auto first = writer.submit("[2]");
  auto second = writer.submit("[3]");
  EXPECT_TRUE(writer.wait(first));  // covered by the save of the newer text
  EXPECT_TRUE(writer.wait(second));
  EXPECT_EQ(testing::read_text(folder / "data" / kDownloadHistoryFile), "[3]");
}

// The window's thread never writes the history: the writer's own thread makes and writes it.
TEST_F(HistoryWriterTest, TheWritersOwnThreadWritesWhileTheCallerWaits) {
  std::thread::id maker;
  ASSERT_TRUE(writer.wait(writer.submit([&] {
    maker = std::this_thread::get_id();
    return std::string("[1]");
  })));
  EXPECT_NE(maker, std::thread::id());
  EXPECT_NE(maker, std::this_thread::get_id());
  EXPECT_EQ(testing::read_text(folder / "data" / kDownloadHistoryFile), "[1]");
}

}  // namespace
}  // namespace quillmere
