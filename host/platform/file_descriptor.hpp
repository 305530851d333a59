#pragma once
// A POSIX file descriptor with one owner, closed on every path: the counterpart of WindowsHandle
// for the *_posix.cpp backends.
#include <unistd.h>

#include <utility>

namespace quillmere::platform {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  // Hands the descriptor over, for a close whose result matters.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace quillmere::platform
