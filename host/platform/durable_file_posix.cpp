#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "host/platform/durable_file.hpp"
#include "host/platform/file_descriptor.hpp"

namespace quillmere::platform {

namespace {
std::string errno_text() { return std::generic_category().message(errno); }
}  // namespace

Status write_file_durably(const std::filesystem::path& path, std::string_view bytes) {
  // A fresh file every time, never a link or FIFO planted at the name: whatever is there is
  // unlinked (a link itself, not its target) and the file is created exclusively.
  ::unlink(path.c_str());
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
  if (!file.is_open()) return fail(errno_text());
  while (!bytes.empty()) {
    ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(errno_text());
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  if (::fsync(file.get()) != 0) return fail(errno_text());
  if (::close(file.release()) != 0) return fail(errno_text());
  return {};
}

void flush_folder(const std::filesystem::path& folder) {
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.is_open()) ::fsync(dir.get());
}

Status flush_file(const std::filesystem::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.is_open()) return fail(errno_text());
  if (::fsync(file.get()) != 0) return fail(errno_text());
  return {};
}

}  // namespace quillmere::platform
