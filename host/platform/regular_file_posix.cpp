/*
 * The path is opened once and the descriptor is checked with fstat, so the type and size tested
 * belong to what will be read. It is then streamed to the callback in 64 KiB chunks, with the
 * bytes counted against the limit. file_identity_at stats the path itself, following links, and
 * packs device, inode, size, and the modification and change times in nanoseconds.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "host/platform/file_descriptor.hpp"
#include "host/platform/regular_file.hpp"

namespace quillmere::platform {

Status read_regular_file_in_chunks(const std::filesystem::path& path, std::uintmax_t max_bytes,
                                   const FileChunkReader& on_chunk) {
  auto errno_text = [] { return std::generic_category().message(errno); };
  // O_NONBLOCK: opening a FIFO with no writer must not wait; it is refused just below.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!file.is_open()) return fail(errno_text());
  int fd = file.get();
  struct stat info;
  if (::fstat(fd, &info) != 0) return fail(errno_text());
  // A directory gets the system's EISDIR text instead of kNotARegularFile.
  if (S_ISDIR(info.st_mode)) return fail(std::generic_category().message(EISDIR));
  if (!S_ISREG(info.st_mode)) return fail(kNotARegularFile);
  // The size at open is checked first, so an oversized file fails before any chunk is handed over.
  if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) return fail(file_too_large_text(max_bytes));
  std::uintmax_t read = 0;
  char chunk[65536];
  for (;;) {
    ssize_t count = ::read(fd, chunk, sizeof chunk);
    if (count < 0) {
      // An interrupted read is retried.
      if (errno == EINTR) continue;
      return fail(errno_text());
    }
    if (count == 0) break;
    // A file that keeps growing while it is read stops at the limit too.
    read += static_cast<std::uintmax_t>(count);
    if (read > max_bytes) return fail(file_too_large_text(max_bytes));
    on_chunk(std::string_view(chunk, static_cast<size_t>(count)), static_cast<std::uintmax_t>(info.st_size));
  }
  return {};
}

std::optional<FileIdentity> file_identity_at(const std::filesystem::path& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  // Seconds and nanoseconds are joined into one int64 count: 1 s plus 500000000 ns gives
  // 1500000000.
  auto nanoseconds = [](const timespec& t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                      static_cast<std::uint64_t>(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

}  // namespace quillmere::platform
