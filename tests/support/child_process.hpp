#pragma once
// A program started with pipes on its standard input, output and error, for driving the
// headless host and the scripted servers from tests.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quillmere::testing {

class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& command);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void write(const std::string& bytes);
  void write_line(const std::string& line) { write(line + "\n"); }
  void close_input();
  // The next line of standard output, or nothing when the stream ends or time runs out.
  std::optional<std::string> read_line(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits for the exit status; nothing if the process is still running at the deadline.
  std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::string read_all_stderr();
  void kill();

 private:
#ifdef _WIN32
  void* process_ = nullptr;  // HANDLEs
  void *stdin_ = nullptr, *stdout_ = nullptr, *stderr_ = nullptr;
#else
  int pid_ = -1;
  int stdin_fd_ = -1, stdout_fd_ = -1, stderr_fd_ = -1;
#endif
  std::string buffer_;
  // The first whole line read ahead, taken out of the buffer.
  std::optional<std::string> take_buffered_line() {
    auto newline = buffer_.find('\n');
    if (newline == std::string::npos) return std::nullopt;
    std::string line = buffer_.substr(0, newline);
    buffer_.erase(0, newline + 1);
    return line;
  }
  std::optional<int> status_;
};

}  // namespace quillmere::testing
