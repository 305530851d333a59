#include "host/platform/durable_file.hpp"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "host/platform/system_error_text.hpp"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quillmere::platform {

#ifdef _WIN32

Status write_file_durably(const std::filesystem::path& path, std::string_view bytes) {
  // A fresh file every time, never a link or junction planted at the name: whatever is there is
  // deleted (a link itself, not its target) and the file is created new.
  DeleteFileW(path.c_str());
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fail(last_system_error_text());
  Status result;
  while (!bytes.empty()) {
    DWORD written = 0;
    DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
      result = fail(last_system_error_text());
      break;
    }
    bytes.remove_prefix(written);
  }
  if (result && !FlushFileBuffers(file)) result = fail(last_system_error_text());
  CloseHandle(file);
  return result;
}

void flush_folder(const std::filesystem::path&) {}

bool flush_descriptor(int descriptor) { return _commit(descriptor) == 0; }

Status flush_file(const std::filesystem::path& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fail(last_system_error_text());
  Status result;
  if (!FlushFileBuffers(file)) result = fail(last_system_error_text());
  CloseHandle(file);
  return result;
}

#else

namespace {
std::string errno_text() { return std::generic_category().message(errno); }

// A file descriptor closed on every path.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};
}  // namespace

Status write_file_durably(const std::filesystem::path& path, std::string_view bytes) {
  // A fresh file every time, never a link or FIFO planted at the name: whatever is there is
  // unlinked (a link itself, not its target) and the file is created exclusively.
  ::unlink(path.c_str());
  Descriptor file{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644)};
  if (file.fd < 0) return fail(errno_text());
  while (!bytes.empty()) {
    ssize_t written = ::write(file.fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(errno_text());
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  if (::fsync(file.fd) != 0) return fail(errno_text());
  int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0) return fail(errno_text());
  return {};
}

void flush_folder(const std::filesystem::path& folder) {
  Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd >= 0) ::fsync(dir.fd);
}

bool flush_descriptor(int descriptor) { return ::fsync(descriptor) == 0; }

Status flush_file(const std::filesystem::path& path) {
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return fail(errno_text());
  if (::fsync(file.fd) != 0) return fail(errno_text());
  return {};
}

#endif

}  // namespace quillmere::platform
