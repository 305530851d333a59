#include "host/platform/instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <system_error>

#include "host/platform/file_descriptor.hpp"

namespace quillmere::platform {

Result<bool> hold_instance_lock(const std::filesystem::path& data_folder) {
  static std::mutex lock;
  static std::set<std::filesystem::path> held;  // their descriptors stay open until the process ends
  std::lock_guard guard(lock);
  auto key = std::filesystem::weakly_canonical(data_folder);
  if (held.contains(key)) return true;
  // Close-on-exec: a program the opener starts must not keep the folder locked after we end.
  FileDescriptor folder(::open(data_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.is_open()) return fail(std::generic_category().message(errno));
  while (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return false;
    return fail(std::generic_category().message(errno));
  }
  folder.release();  // the lock lasts as long as the process
  held.insert(key);
  return true;
}

}  // namespace quillmere::platform
