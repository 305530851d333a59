#pragma once
// A Windows HANDLE with one owner, closed on every path: the counterpart of FileDescriptor for
// the *_win32.cpp backends.
#include <windows.h>

#include <utility>

namespace quillmere::platform {

class WindowsHandle {
 public:
  explicit WindowsHandle(HANDLE handle = nullptr) : handle_(handle) {}
  WindowsHandle(WindowsHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  WindowsHandle& operator=(WindowsHandle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~WindowsHandle() {
    if (is_open()) CloseHandle(handle_);
  }

  HANDLE get() const { return handle_; }
  // CreateFile's failure is INVALID_HANDLE_VALUE, most other calls' is null: neither is open.
  bool is_open() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  // Hands the handle over, for one that must stay open until the process ends.
  HANDLE release() { return std::exchange(handle_, nullptr); }

 private:
  HANDLE handle_;
};

}  // namespace quillmere::platform
