#include "host/platform/instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <system_error>

#include "host/platform/file_descriptor.hpp"

namespace quillmere::platform {

namespace {
std::mutex lock;
// Each held folder by the path it was taken at, with its descriptor, open until the process ends.
std::map<std::filesystem::path, int> held;

// Some network file systems have no flock: a record lock on a file opened for writing in the
// folder stands in (those file systems pass such locks on to their server).
Result<bool> hold_lock_file(int folder, const std::filesystem::path& data_folder) {
  FileDescriptor file(::openat(folder, "instance.lock", O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.is_open()) return fail(std::generic_category().message(errno));
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  while (::fcntl(file.get(), F_OFD_SETLK, &whole) != 0) {
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return false;
    return fail(std::generic_category().message(errno));
  }
  std::fprintf(stderr, "Quillmere: %s has no folder locks; the lock file instance.lock in it keeps one instance.\n",
               data_folder.c_str());
  file.release();  // held as long as the process
  return true;
}

bool is_below(const std::filesystem::path& folder, const std::filesystem::path& file) {
  auto [end, _] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return end == folder.end();
}
}  // namespace

Result<bool> hold_instance_lock(const std::filesystem::path& data_folder) {
  std::lock_guard guard(lock);
  auto key = std::filesystem::weakly_canonical(data_folder);
  if (held.contains(key)) return true;
  // Close-on-exec: a program the opener starts must not keep the folder locked after we end.
  FileDescriptor folder(::open(data_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.is_open()) return fail(std::generic_category().message(errno));
  while (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return false;
    if (errno != ENOLCK && errno != EOPNOTSUPP) return fail(std::generic_category().message(errno));
    auto fallback = hold_lock_file(folder.get(), data_folder);
    if (!fallback || !*fallback) return fallback;
    break;
  }
  held.emplace(key, folder.release());  // the lock lasts as long as the process
  return true;
}

// Linux desktops give no program the focus of another: the message says it is running.
bool show_running_instance() { return false; }

Status check_data_folder_in_place(const std::filesystem::path& file) {
  std::error_code error;
  auto target = std::filesystem::weakly_canonical(file.parent_path(), error);
  if (error) target = file.parent_path();
  std::lock_guard guard(lock);
  for (const auto& [folder, fd] : held) {
    if (!is_below(folder, target)) continue;
    struct stat there, here;
    if (::stat(folder.c_str(), &there) != 0 || ::fstat(fd, &here) != 0 || there.st_dev != here.st_dev ||
        there.st_ino != here.st_ino)
      return fail(kDataFolderMoved);
  }
  return {};
}

}  // namespace quillmere::platform
