// What the program finds at the path of one of its own files is not always a file: a FIFO, a
// link to a device or a folder must read as damaged at once, never stall or grow the process.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "downloads/download_history.hpp"
#include "host/files.hpp"
#include "install/install_log.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using testing::write_text;

enum class Kind { fifo, device_link, folder, oversized };

void make(const fs::path& path, Kind kind) {
  fs::create_directories(path.parent_path());
  switch (kind) {
    case Kind::fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    case Kind::device_link: fs::create_symlink("/dev/zero", path); break;
    case Kind::folder: fs::create_directories(path / "inside"); break;
    case Kind::oversized:  // sparse, so it costs no disk
      write_text(path, "[");
      fs::resize_file(path, kMaxReadBytes + 1);
      break;
  }
}

// Runs `read` with a deadline. A reader stuck on a FIFO is released by opening its other end.
template <class Read>
auto within_seconds(const fs::path& path, Read read) {
  auto future = std::async(std::launch::async, read);
  if (future.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
    ADD_FAILURE() << "reading " << path << " did not end";
    int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  }
  return future.get();
}

TEST(ReadFile, OnlyRegularFilesWithinTheLimitAreRead) {
  testing::TempFolder folder;
  const std::pair<Kind, const char*> cases[] = {{Kind::fifo, "fifo"},
                                                {Kind::device_link, "link to /dev/zero"},
                                                {Kind::folder, "folder"},
                                                {Kind::oversized, "file above the limit"}};
  for (auto [kind, label] : cases) {
    SCOPED_TRACE(label);
    AppHandle app;
    fs::path data = folder / label;
    app.folders.app_data_folder = data;
    make(data / kDownloadHistoryFile, kind);
    make(data / kInstallLogFile, kind);

    auto read = within_seconds(data / kDownloadHistoryFile, [&] { return read_file(data / kDownloadHistoryFile); });
    EXPECT_FALSE(read);
    EXPECT_TRUE(within_seconds(data / kDownloadHistoryFile, [&] { return load_download_history(app); }).empty());
    EXPECT_TRUE(within_seconds(data / kInstallLogFile, [&] { return load_install_log(app); }).empty());

    // The damaged-file path then puts a sound file in its place.
    if (kind != Kind::folder) {
      EXPECT_TRUE(save_download_history(app, {}));
      EXPECT_TRUE(save_install_log(app, {}));
      EXPECT_EQ(testing::read_text(data / kDownloadHistoryFile), "[]");
      EXPECT_EQ(testing::read_text(data / kInstallLogFile), "[]");
      // What was there is kept aside, whole, under a ".damaged" name.
      int kept = 0;
      for (const auto& entry : fs::directory_iterator(data)) kept += entry.path().extension() == ".damaged";
      EXPECT_EQ(kept, 2);
    }
  }
  // A regular file, also through a link, still reads.
  write_text(folder / "plain.json", "[1]");
  fs::create_symlink(folder / "plain.json", folder / "link.json");
  EXPECT_EQ(read_file(folder / "link.json").value_or("failed"), "[1]");
}

}  // namespace
}  // namespace quillmere
