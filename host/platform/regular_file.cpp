#include "host/platform/regular_file.hpp"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include "host/platform/system_error_text.hpp"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/platform/file_descriptor.hpp"
#endif

namespace quillmere::platform {

namespace {
std::string too_large_text(std::uintmax_t max_bytes) {
  return "The file is larger than " + std::to_string(max_bytes / (1024 * 1024)) + " MiB.";
}
}  // namespace

#ifdef _WIN32

Result<std::string> read_regular_file(const std::filesystem::path& path, std::uintmax_t max_bytes) {
  auto system_text = [] { return last_system_error_text(); };
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fail(system_text());
  struct Closer {
    HANDLE handle;
    ~Closer() { CloseHandle(handle); }
  } closer{file};
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file) != FILE_TYPE_DISK) return fail(kNotARegularFile);
  if (!GetFileInformationByHandle(file, &info)) return fail(system_text());
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return fail(kNotARegularFile);
  std::uintmax_t size = (static_cast<std::uintmax_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (size > max_bytes) return fail(too_large_text(max_bytes));
  std::string bytes;
  char chunk[65536];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file, chunk, sizeof chunk, &count, nullptr)) return fail(system_text());
    if (count == 0) break;
    if (bytes.size() + count > max_bytes) return fail(too_large_text(max_bytes));
    bytes.append(chunk, count);
  }
  return bytes;
}

#else

Result<std::string> read_regular_file(const std::filesystem::path& path, std::uintmax_t max_bytes) {
  auto errno_text = [] { return std::generic_category().message(errno); };
  // O_NONBLOCK: opening a FIFO with no writer must not wait; it is refused just below.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!file.is_open()) return fail(errno_text());
  int fd = file.get();
  struct stat info;
  if (::fstat(fd, &info) != 0) return fail(errno_text());
  if (S_ISDIR(info.st_mode)) return fail(std::generic_category().message(EISDIR));
  if (!S_ISREG(info.st_mode)) return fail(kNotARegularFile);
  if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) return fail(too_large_text(max_bytes));
  std::string bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  char chunk[65536];
  for (;;) {
    ssize_t count = ::read(fd, chunk, sizeof chunk);
    if (count < 0) {
      if (errno == EINTR) continue;
      return fail(errno_text());
    }
    if (count == 0) break;
    // A file that keeps growing while it is read stops at the limit too.
    if (bytes.size() + static_cast<size_t>(count) > max_bytes) return fail(too_large_text(max_bytes));
    bytes.append(chunk, static_cast<size_t>(count));
  }
  return bytes;
}

#endif

}  // namespace quillmere::platform
