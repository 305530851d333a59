/*
 * Starts a command with its standard input, output and error on three pipes and keeps the parent's
 * ends, so a test can write input, read output line by line and wait for the exit status. Output
 * that has been read but not yet returned as a line waits in buffer_ between calls to read_line.
 * The exit status, once wait sees it, is kept in status_. After that, wait returns it straight
 * away, kill does nothing, and the destructor skips killing the process.
 */
#include "tests/support/child_process.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

extern char** environ;

namespace quillmere::testing {

ChildProcess::ChildProcess(const std::vector<std::string>& command) {
  int in[2], out[2], err[2];
  // O_CLOEXEC keeps every pipe end out of the child except the three that dup2 places on 0, 1 and
  // 2, so closing stdin_fd_ lets the child see end of input.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  std::vector<char*> argv;
  for (const auto& part : command) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);
  // posix_spawnp looks up argv[0] on PATH and passes this process's environment on to the child.
  int rc = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Closing the child's ends here means that reads on stdout and stderr return 0 once the child
  // exits.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (rc != 0) throw std::runtime_error("cannot start " + command[0]);
  stdin_fd_ = in[1];
  stdout_fd_ = out[0];
  stderr_fd_ = err[0];
  // This applies to the whole test process. A write to a child that has exited then fails with an
  // error, which makes write throw, instead of ending the test run.
  signal(SIGPIPE, SIG_IGN);
}

ChildProcess::~ChildProcess() {
  close_input();
  if (!status_) kill();
  if (stdout_fd_ >= 0) close(stdout_fd_);
  if (stderr_fd_ >= 0) close(stderr_fd_);
}

void ChildProcess::write(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // Writes can be partial, so the loop continues from `done` until every byte has been sent.
    ssize_t n = ::write(stdin_fd_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) throw std::runtime_error("write to child failed");
    done += static_cast<size_t>(n);
  }
}

void ChildProcess::close_input() {
  if (stdin_fd_ >= 0) close(stdin_fd_);
  // Setting -1 makes a later call, such as the one in the destructor, do nothing.
  stdin_fd_ = -1;
}

std::optional<std::string> ChildProcess::read_line(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (auto line = take_buffered_line()) return line;
    // The time left is worked out again on each pass, so several chunks together still stay within
    // the one timeout.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd fd{stdout_fd_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char chunk[65536];
    ssize_t n = read(stdout_fd_, chunk, sizeof chunk);
    // A read of 0 means the child closed its output. A last line without a newline then stays in
    // buffer_ and is not returned.
    if (n <= 0) return std::nullopt;
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
  if (status_) return status_;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // A process ended by a signal maps to 128 plus the signal number, so SIGKILL (9) gives 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::nullopt;
}

std::string ChildProcess::read_all_stderr() {
  std::string text;
  char chunk[4096];
  pollfd fd{stderr_fd_, POLLIN, 0};
  // Stops at end of stream or after 2 seconds without new output. The 2 seconds start again after
  // each chunk.
  while (poll(&fd, 1, 2000) > 0) {
    ssize_t n = read(stderr_fd_, chunk, sizeof chunk);
    if (n <= 0) break;
    text.append(chunk, static_cast<size_t>(n));
  }
  return text;
}

void ChildProcess::kill() {
  if (status_ || pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  // This reaps the child and records status_, so the destructor does not kill it a second time.
  wait(std::chrono::seconds(5));
}

}  // namespace quillmere::testing

#endif
