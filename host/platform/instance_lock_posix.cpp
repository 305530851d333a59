#include "host/platform/instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <system_error>

namespace quillmere::platform {

Result<bool> hold_instance_lock(const std::filesystem::path& data_folder) {
  static std::mutex lock;
  static std::set<std::filesystem::path> held;  // their descriptors stay open until the process ends
  std::lock_guard guard(lock);
  auto key = std::filesystem::weakly_canonical(data_folder);
  if (held.contains(key)) return true;
  // Close-on-exec: a program the opener starts must not keep the folder locked after we end.
  int fd = ::open(data_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail(std::generic_category().message(errno));
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return false;
    return fail(std::generic_category().message(error));
  }
  held.insert(key);
  return true;
}

}  // namespace quillmere::platform
