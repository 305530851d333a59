// Another local user who can write the temporary folder swaps the program's folder in it for a
// link to his own, again and again, while packages are staged: nothing is ever unpacked into
// his folder, and no answer leads into it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

#include "install/zip_staging.hpp"
#include "tests/install/zip_builder.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/second_user.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere {
namespace {

namespace fs = std::filesystem;

constexpr const char* kId = "3f1c2a7e-5b8d-4e21-9a6f-0c1d2e3f4a5b";

TEST(StagingSwapTest, AFolderSwappedForALinkAfterItsCheckIsNeverWrittenThrough) {
  auto other = testing::second_user();
  if (!other) GTEST_SKIP() << "needs root to create a second local user";
  testing::TempFolder folder;
  AppHandle app;
  fs::path tmp = folder / "tmp";
  fs::path evil = folder / "evil";
  app.folders.temp_folder = tmp;
  fs::path package = folder / "package.zip";
  testing::ZipBuilder().file("bin/tool.dll", std::string(200'000, 't')).file("setup.exe", "ours").write(package);

  // The temporary folder is shared with the other user's group; his look-alike tree is his own.
  fs::create_directories(tmp);
  ASSERT_EQ(::chown(tmp.c_str(), 0, other->gid), 0);
  fs::permissions(tmp, fs::perms::owner_all | fs::perms::group_all);
  fs::create_directories(evil / "Quillmere" / "install-staging");
  for (const fs::path& path : {evil, evil / "Quillmere", evil / "Quillmere" / "install-staging"}) {
    ASSERT_EQ(::chown(path.c_str(), other->uid, other->gid), 0);
    fs::permissions(path, fs::perms::all);
  }
  ASSERT_TRUE(stage_zip_package(app, kId, package));  // our folders exist before the swapping starts

  fs::path ours = tmp / "Quillmere", aside = tmp / "Quillmere.aside", his = evil / "Quillmere";
  pid_t swapper = testing::start_as(*other, [&] {
    for (;;) {
      if (::rename(ours.c_str(), aside.c_str()) != 0) continue;
      ::symlink(his.c_str(), ours.c_str());
      ::usleep(200);
      ::unlink(ours.c_str());
      ::rename(aside.c_str(), ours.c_str());
      ::usleep(200);
    }
    return 0;
  });
  ASSERT_GT(swapper, 0);
  int staged = 0;
  for (int launch = 0; launch < 60; ++launch) {
    auto installer = stage_zip_package(app, kId, package);
    if (!installer) continue;
    ++staged;
  }
  ::kill(swapper, SIGKILL);
  ::waitpid(swapper, nullptr, 0);
  std::error_code ignored;
  if (fs::is_symlink(ours)) fs::remove(ours, ignored);

  EXPECT_TRUE(fs::is_empty(his / "install-staging")) << "a launch unpacked into the other user's folder";
  std::cout << staged << " of 60 launches staged while the folder was swapped\n";
}

}  // namespace
}  // namespace quillmere
