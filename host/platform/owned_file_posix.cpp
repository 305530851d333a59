/*
 * Implements OwnedFolder and OwnedFile on POSIX through open folder descriptors. OwnedFolder::open
 * alone takes a full path; child folders and files are then reached with the *at calls relative to
 * the parent's descriptor, with O_NOFOLLOW, and checked by fstat for type and owner. Each
 * OwnedFile keeps its own duplicate of its folder's descriptor, so rename_to and remove still act
 * there after the OwnedFolder is gone. Whether a name still leads to an open file is decided by
 * comparing device and inode numbers.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "host/platform/file_descriptor.hpp"
#include "host/platform/owned_file.hpp"

namespace quillmere::platform {
namespace fs = std::filesystem;

namespace {
std::string errno_text(int error) { return std::generic_category().message(error); }
std::string errno_text() { return errno_text(errno); }

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes everything below the open folder `fd`, never following a link: a link is an entry
// like any other and goes with its folder.
bool empty_folder(int fd) {
  // fdopendir takes over the descriptor it is given, so a duplicate is listed and `fd` stays open
  // for the unlinkat and openat calls below.
  FileDescriptor listing_fd(::dup(fd));
  if (!listing_fd.is_open()) return false;
  struct CloseListing {
    void operator()(DIR* listing) const { ::closedir(listing); }
  };
  std::unique_ptr<DIR, CloseListing> listing(::fdopendir(listing_fd.get()));
  if (!listing) return false;
  listing_fd.release();  // closedir closes it
  bool ok = true;
  while (dirent* entry = ::readdir(listing.get())) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // With flags 0 unlinkat removes a file or a link itself; a folder is refused with EISDIR or,
    // as POSIX allows, EPERM, and goes on to the branch below.
    if (::unlinkat(fd, entry->d_name, 0) == 0) continue;
    // Any other failure makes the result false, but the loop goes on so as much as possible is
    // removed.
    if (errno != EISDIR && errno != EPERM) {
      ok = false;
      continue;
    }
    // O_NOFOLLOW keeps a link put at the name since the unlink from being entered; the child is
    // emptied depth-first, then removed from this folder.
    FileDescriptor child(::openat(fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!child.is_open() || !empty_folder(child.get()) || ::unlinkat(fd, entry->d_name, AT_REMOVEDIR) != 0) ok = false;
  }
  return ok;
}
}  // namespace

// The descriptor is what child and OwnedFile::open work through; `path` is only the name it was
// opened by, joined with child names, and may no longer lead there.
struct OwnedFolder::Native {
  FileDescriptor fd;
  fs::path path;
};

struct OwnedFile::Native {
  std::shared_ptr<FileDescriptor> folder;  // shared with the folder it was opened in
  FileDescriptor fd;
  fs::path name;
};

// ---- OwnedFolder ----

OwnedFolder::OwnedFolder(std::unique_ptr<Native> native) : native_(std::move(native)) {}
OwnedFolder::OwnedFolder(OwnedFolder&&) noexcept = default;
OwnedFolder& OwnedFolder::operator=(OwnedFolder&&) noexcept = default;
OwnedFolder::~OwnedFolder() = default;

const fs::path& OwnedFolder::path() const { return native_->path; }

// Links anywhere in `path`, the last name included, are followed, as for a path the user chose;
// the path is stored as given, not made absolute.
Result<OwnedFolder> OwnedFolder::open(const fs::path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) return fail(error.message());
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.is_open()) return fail(errno_text());
  return OwnedFolder(std::make_unique<Native>(Native{std::move(fd), path}));
}

Result<OwnedFolder> OwnedFolder::child(const fs::path& name) const {
  int parent = native_->fd.get();
  // mkdirat asks for 0700, which the umask can only narrow; EEXIST is accepted so an existing
  // entry goes on to the same checks as a new one.
  if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) return fail(errno_text());
  FileDescriptor fd(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.is_open()) {
    // O_NOFOLLOW makes a link at the name fail with ELOOP, reported as kNotOurFile rather than the
    // system's text.
    if (errno == ELOOP) return fail(kNotOurFile);
    return fail(errno_text());
  }
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return fail(errno_text());
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return fail(kNotOurFile);
  // A folder of ours that others could enter is closed to them.
  if ((info.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0) return fail(errno_text());
  return OwnedFolder(std::make_unique<Native>(Native{std::move(fd), native_->path / name}));
}

Status OwnedFolder::remove_child(const fs::path& name) const {
  int parent = native_->fd.get();
  // A file, a link or a missing child is done by this first unlinkat; only a folder goes on to be
  // emptied and removed.
  if (::unlinkat(parent, name.c_str(), 0) == 0 || errno == ENOENT) return {};
  if (errno != EISDIR && errno != EPERM) return fail(errno_text());
  FileDescriptor child(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!child.is_open()) return fail(errno_text());
  // The result of emptying is not checked here; if anything stayed, the AT_REMOVEDIR below fails
  // and its error is returned.
  empty_folder(child.get());
  if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0) return fail(errno_text());
  return {};
}

bool OwnedFolder::is_at(const fs::path& path) const {
  struct stat there, here;
  // stat follows links in `path`, so a link that leads to this folder also answers true; any stat
  // failure answers false.
  return ::stat(path.c_str(), &there) == 0 && ::fstat(native_->fd.get(), &here) == 0 && same_file(there, here);
}

// ---- OwnedFile ----

OwnedFile::OwnedFile(std::unique_ptr<Native> native) : native_(std::move(native)) {}
OwnedFile::OwnedFile(OwnedFile&&) noexcept = default;
OwnedFile& OwnedFile::operator=(OwnedFile&&) noexcept = default;
OwnedFile::~OwnedFile() = default;

Result<OwnedFile> OwnedFile::open(const OwnedFolder& folder, const fs::path& name, Open how, bool* missing) {
  if (missing) *missing = false;
  // No link is followed, a FIFO does not block the open, and the new file is ours alone.
  int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // O_CREAT with O_EXCL fails with EEXIST when the name exists, even as a link, so create_new
  // never opens an old file.
  if (how == Open::create_new) flags |= O_CREAT | O_EXCL;
  int folder_fd = folder.native_->fd.get();
  FileDescriptor fd(::openat(folder_fd, name.c_str(), flags, 0644));
  if (!fd.is_open()) {
    if (errno == ENOENT && missing) *missing = true;
    // These errors come from a link, a special file, a folder or a taken name, and all read as
    // kNotOurFile; `missing` was set above for ENOENT only.
    if (errno == ELOOP || errno == ENXIO || errno == EISDIR || errno == EEXIST) return fail(kNotOurFile);
    return fail(errno_text());
  }
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return fail(errno_text());
  // A second name (a hard link another user made) could let our writes land in his file.
  if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1) return fail(kNotOurFile);
  // Regular files never block; the flag only guarded the open.
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  // The folder descriptor is duplicated so the file can rename and remove itself after the
  // OwnedFolder is gone; dup does not carry close-on-exec, so the flag is set again below.
  auto kept = std::make_shared<FileDescriptor>(::dup(folder_fd));
  if (!kept->is_open()) return fail(errno_text());
  ::fcntl(kept->get(), F_SETFD, FD_CLOEXEC);
  return OwnedFile(std::make_unique<Native>(Native{std::move(kept), std::move(fd), name}));
}

Result<std::uint64_t> OwnedFile::size() const {
  struct stat info;
  if (::fstat(native_->fd.get(), &info) != 0) return fail(errno_text());
  return static_cast<std::uint64_t>(info.st_size);
}

Result<FileIdentity> OwnedFile::identity() const {
  struct stat info;
  if (::fstat(native_->fd.get(), &info) != 0) return fail(errno_text());
  // Seconds and nanoseconds fold into one count, e.g. 2 s and 5 ns give 2000000005.
  auto nanoseconds = [](const timespec& t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                      static_cast<std::uint64_t>(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

Result<std::uint64_t> OwnedFile::free_space() const {
  struct statvfs volume;
  if (::fstatvfs(native_->fd.get(), &volume) != 0) return fail(errno_text());
  // f_bavail counts blocks free to unprivileged users in units of f_frsize, e.g. 1000 blocks of
  // 4096 bytes give 4096000.
  return static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
}

Result<std::size_t> OwnedFile::read(char* buffer, std::size_t capacity) {
  for (;;) {
    ssize_t count = ::read(native_->fd.get(), buffer, capacity);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) return fail(errno_text());
  }
}

Status OwnedFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(native_->fd.get(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(errno_text());
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

Status OwnedFile::truncate() {
  // ftruncate leaves the offset where it was, so the lseek to 0 is needed or the next write would
  // leave a hole of zeros before it.
  if (::ftruncate(native_->fd.get(), 0) != 0 || ::lseek(native_->fd.get(), 0, SEEK_SET) < 0) return fail(errno_text());
  return {};
}

Status OwnedFile::seek_to_end() {
  if (::lseek(native_->fd.get(), 0, SEEK_END) < 0) return fail(errno_text());
  return {};
}

Status OwnedFile::rewind() {
  if (::lseek(native_->fd.get(), 0, SEEK_SET) < 0) return fail(errno_text());
  return {};
}

Status OwnedFile::flush() {
  if (::fsync(native_->fd.get()) != 0) return fail(errno_text());
  return {};
}

// Checks that the stored name still leads to this file, renames, then checks the new name; any
// mismatch is reported as kFileReplaced, and AT_SYMLINK_NOFOLLOW makes a link at the name compare
// as another file.
Status OwnedFile::rename_to(const fs::path& new_name) {
  int folder = native_->folder->get();
  struct stat mine, there;
  if (::fstat(native_->fd.get(), &mine) != 0) return fail(errno_text());
  if (::fstatat(folder, native_->name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(mine, there))
    return fail(kFileReplaced);
  if (::renameat(folder, native_->name.c_str(), folder, new_name.c_str()) != 0) return fail(errno_text());
  // A swap in the instant between the check and the rename is caught here, and its file removed
  // from our name again.
  if (::fstatat(folder, new_name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(mine, there)) {
    ::unlinkat(folder, new_name.c_str(), 0);
    return fail(kFileReplaced);
  }
  // Later rename_to and remove look for the file under its new name; syncing the folder then makes
  // the rename itself durable.
  native_->name = new_name;
  ::fsync(folder);
  return {};
}

// Unlinks only when the stored name still leads to this file; otherwise, or when a stat fails,
// nothing happens and nothing is reported.
void OwnedFile::remove() {
  int folder = native_->folder->get();
  struct stat mine, there;
  if (::fstat(native_->fd.get(), &mine) == 0 &&
      ::fstatat(folder, native_->name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && same_file(mine, there))
    ::unlinkat(folder, native_->name.c_str(), 0);
}

}  // namespace quillmere::platform
