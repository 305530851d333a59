#pragma once
#include <cstdio>
#include <mutex>
#include <string>

namespace quillmere {

// Writes whole lines to standard output, one writer at a time, flushed at once.
class LineWriter {
 public:
  void write(const std::string& line) {
    std::lock_guard guard(lock_);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }

 private:
  std::mutex lock_;
};

}  // namespace quillmere
