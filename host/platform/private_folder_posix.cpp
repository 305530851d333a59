#include "host/platform/private_folder.hpp"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/platform/file_descriptor.hpp"
#include "host/platform/folders.hpp"

namespace quillmere::platform {
namespace fs = std::filesystem;

namespace {
std::string errno_text() { return std::generic_category().message(errno); }

std::string not_private_text(const fs::path& folder) {
  return "The staging folder " + folder.string() + " is not private to this user.";
}

bool is_usable_base(const char* value) {
  if (!value || !*value || !fs::path(value).is_absolute()) return false;
  std::error_code error;
  return fs::is_directory(value, error);
}
}  // namespace

Result<PrivateFolderPlace> default_private_folder_place() {
  // The cache folder first: it is on disk, where a portable package of up to 2 GB fits, while
  // the runtime folder is usually a small memory-backed file system.
  fs::path cache;
  if (const char* cache_home = std::getenv("XDG_CACHE_HOME"); cache_home && *cache_home && fs::path(cache_home).is_absolute())
    cache = cache_home;
  else if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).is_absolute())
    cache = fs::path(home) / ".cache";
  // The runtime folder is the user's own (mode 0700, removed at logout) by its definition.
  else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); is_usable_base(runtime))
    return PrivateFolderPlace{runtime, kApplicationIdentifier};
  else
    return fail("unknown path");
  std::error_code error;
  fs::create_directories(cache, error);
  if (error) return fail(error.message());
  return PrivateFolderPlace{cache, kApplicationIdentifier};
}

Result<OwnedFolder> make_private_folder(const PrivateFolderPlace& place) {
  // Names in a folder that everyone may write to without the sticky bit could be swapped by
  // anyone. (A group-writable base is common with a private user group, so it is accepted.)
  struct stat base;
  if (::stat(place.base.c_str(), &base) != 0) return fail(errno_text());
  if ((base.st_mode & S_IWOTH) != 0 && (base.st_mode & S_ISVTX) == 0) return fail(not_private_text(place.base));
  auto current = OwnedFolder::open(place.base);
  if (!current) return fail(current.error());
  fs::path reached = place.base;
  for (const auto& name : place.owned) {
    reached /= name;
    // Made 0700, never through a link, and only a folder of ours.
    auto next = current->child(name);
    if (!next) {
      bool not_ours = next.error() == kNotOurFile || next.error() == std::generic_category().message(ENOTDIR);
      return fail(not_ours ? not_private_text(reached) : next.error());
    }
    current = std::move(*next);
  }
  return current;
}

}  // namespace quillmere::platform
