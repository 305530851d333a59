// Two processes saving the history at once (what two instances on one data folder did): the
// loser's failed rename must never cost the file that is there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "downloads/download_history.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere {
namespace {

namespace fs = std::filesystem;

TEST(ConcurrentSaveTest, AFailedSaveNeverDeletesTheHistory) {
  testing::TempFolder folder;
  AppHandle app;
  app.folders.app_data_folder = folder / "data";
  ASSERT_TRUE(save_download_history_text(app, "[]"));
  fs::path history = folder / "data" / "download-history.json";

  constexpr int kWriters = 2;
  constexpr int kSaves = 300;
  pid_t writers[kWriters];
  for (int w = 0; w < kWriters; ++w) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      // Exits 1 when a failed save left no history behind it.
      int lost = 0;
      for (int n = 0; n < kSaves; ++n) {
        auto saved = save_download_history_text(app, "[]");
        std::error_code error;
        if (!saved && !fs::exists(history, error)) ++lost;
      }
      ::_exit(lost == 0 ? 0 : 1);
    }
  }
  for (pid_t writer : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a failed save deleted the history";
  }
  EXPECT_TRUE(fs::exists(history));
}

}  // namespace
}  // namespace quillmere
