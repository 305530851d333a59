// The real opener, with a default application of the test's own for plain text that records
// the arguments it was started with.
#include "host/platform/open_path.hpp"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/file_helpers.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::write_text;

// GIO reads the XDG folders once per process, so each opening runs in a child process of its
// own with the test's folders. Answers "" on success, else the opener's error text.
std::string open_in_child(const fs::path& home, const fs::path& path) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return "pipe failed";
  pid_t pid = fork();
  if (pid == 0) {
    close(pipe_ends[0]);
    setenv("XDG_DATA_HOME", (home / "share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("DISPLAY");
    auto opened = platform::open_path(path);
    std::string answer = opened ? "" : opened.error();
    [[maybe_unused]] auto written = write(pipe_ends[1], answer.data(), answer.size());
    _exit(0);
  }
  close(pipe_ends[1]);
  std::string answer;
  char buffer[512];
  for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(n));
  close(pipe_ends[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return answer;
}

TEST(OpenPath, HandsThePathAsOneLiteralArgumentToTheDefaultApplication) {
  testing::TempFolder home;
  fs::path recorded = home / "recorded-arguments";
  write_text(home / "recorder",
             "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + recorded.string() + ".part'\n"
             "mv '" + recorded.string() + ".part' '" + recorded.string() + "'\n");
  fs::permissions(home / "recorder", fs::perms::owner_all);
  write_text(home / "share" / "applications" / "quillmere-test-recorder.desktop",
             "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + (home / "recorder").string() +
                 " %f\nMimeType=text/plain;\n");
  write_text(home / "config" / "mimeapps.list", "[Default Applications]\ntext/plain=quillmere-test-recorder.desktop\n");

  fs::path notes = home / "notes; $(touch pwned) 'quoted' & \"more\" *.txt";
  write_text(notes, "hello");
  EXPECT_EQ(open_in_child(home.path(), notes), "");
  for (int i = 0; i < 200 && !fs::exists(recorded); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_EQ(read_text(recorded), notes.string() + "\n");
  EXPECT_FALSE(fs::exists(home / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));

  std::string missing = open_in_child(home.path(), home / "missing.txt");
  EXPECT_NE(missing.find("No such file or directory"), std::string::npos) << missing;
  EXPECT_EQ(open_in_child(home.path(), fs::path(std::string("notes\0.txt", 10))), "The path contains a NUL character.");
}

}  // namespace
}  // namespace quillmere
#endif
