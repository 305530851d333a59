/*
 * Implements OwnedFolder and OwnedFile on Windows with full paths. Each folder is held by a handle
 * and checked as a folder that is not a reparse point; each file is opened without following a
 * reparse point and held with only read sharing, so rename_to and remove act on that very file
 * through its handle. Folder identity is compared by volume serial and file index.
 */
#include <windows.h>

#include <cstring>
#include <system_error>
#include <vector>

#include "host/platform/owned_file.hpp"
#include "host/platform/system_error_text.hpp"
#include "host/platform/windows_handle.hpp"

namespace quillmere::platform {
namespace fs = std::filesystem;

namespace {
// False when the attributes cannot be read, a missing path included, so remove_child then goes on
// to remove_all.
bool is_reparse_point(const fs::path& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}
}  // namespace

// Windows paths are not resolved relative to an open folder: each name is checked as it is
// opened, without following a reparse point, and files are held without write or delete
// sharing, so they cannot be replaced while we use them.
struct OwnedFolder::Native {
  WindowsHandle folder;
  fs::path path;
};

// `path` is the full path that every later call needing a name uses; rename_to keeps it current.
struct OwnedFile::Native {
  WindowsHandle file;
  fs::path path;
};

// ---- OwnedFolder ----

OwnedFolder::OwnedFolder(std::unique_ptr<Native> native) : native_(std::move(native)) {}
OwnedFolder::OwnedFolder(OwnedFolder&&) noexcept = default;
OwnedFolder& OwnedFolder::operator=(OwnedFolder&&) noexcept = default;
OwnedFolder::~OwnedFolder() = default;

const fs::path& OwnedFolder::path() const { return native_->path; }

namespace {
// BACKUP_SEMANTICS is what lets CreateFileW open a folder; only attributes are read and all
// sharing is granted, so the held handle leaves others free to open the folder.
Result<WindowsHandle> hold_folder(const fs::path& path, bool follow) {
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  WindowsHandle folder(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, flags, nullptr));
  if (!folder.is_open()) return fail(last_system_error_text());
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(folder.get(), &info)) return fail(last_system_error_text());
  // With `follow` the handle is on a link's target, so the check concerns that; without it a
  // junction at the name is opened itself and refused here.
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return fail(kNotOurFile);
  return folder;
}
}  // namespace

Result<OwnedFolder> OwnedFolder::open(const fs::path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) return fail(system_error_text(error));
  auto folder = hold_folder(path, true);
  if (!folder) return fail(folder.error());
  return OwnedFolder(std::make_unique<Native>(Native{std::move(*folder), path}));
}

Result<OwnedFolder> OwnedFolder::child(const fs::path& name) const {
  fs::path path = native_->path / name;
  // ERROR_ALREADY_EXISTS also comes for a file or junction at the name; hold_folder, which does
  // not follow, then refuses it.
  if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    return fail(last_system_error_text());
  auto folder = hold_folder(path, false);
  if (!folder) return fail(folder.error());
  return OwnedFolder(std::make_unique<Native>(Native{std::move(*folder), path}));
}

Status OwnedFolder::remove_child(const fs::path& name) const {
  fs::path path = native_->path / name;
  // A junction or link is removed itself, never the folder it leads to.
  if (is_reparse_point(path)) {
    // A directory junction or link goes with RemoveDirectoryW, a file link with DeleteFileW; the
    // second is tried when the first fails.
    if (!RemoveDirectoryW(path.c_str()) && !DeleteFileW(path.c_str())) return fail(last_system_error_text());
    return {};
  }
  std::error_code error;
  // remove_all reports no error for a missing path, so a missing child is no error.
  fs::remove_all(path, error);
  if (error) return fail(system_error_text(error));
  return {};
}

bool OwnedFolder::is_at(const fs::path& path) const {
  // Opened without following, so a junction at `path` answers false even when it leads to this
  // folder.
  auto there = hold_folder(path, false);
  if (!there) return false;
  BY_HANDLE_FILE_INFORMATION a, b;
  return GetFileInformationByHandle(there->get(), &a) && GetFileInformationByHandle(native_->folder.get(), &b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// ---- OwnedFile ----

OwnedFile::OwnedFile(std::unique_ptr<Native> native) : native_(std::move(native)) {}
OwnedFile::OwnedFile(OwnedFile&&) noexcept = default;
OwnedFile& OwnedFile::operator=(OwnedFile&&) noexcept = default;
OwnedFile::~OwnedFile() = default;

// DELETE access is asked for now because rename_to and remove both act through this handle later.
Result<OwnedFile> OwnedFile::open(const OwnedFolder& folder, const fs::path& name, Open how, bool* missing) {
  if (missing) *missing = false;
  fs::path path = folder.path() / name;
  // No sharing of writes or deletes: nobody renames, replaces or changes the file while we hold it.
  WindowsHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                          how == Open::create_new ? CREATE_NEW : OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.is_open()) {
    DWORD error = GetLastError();
    if ((error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) && missing) *missing = true;
    // CREATE_NEW on a taken name fails with ERROR_FILE_EXISTS, read as kNotOurFile; `missing` is
    // set on either not-found error while the system's text is still returned.
    if (error == ERROR_FILE_EXISTS) return fail(kNotOurFile);
    return fail(last_system_error_text());
  }
  BY_HANDLE_FILE_INFORMATION info;
  // GetFileType refuses pipes, consoles and other non-disk handles before any attribute is read.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return fail(kNotOurFile);
  if (!GetFileInformationByHandle(file.get(), &info)) return fail(last_system_error_text());
  // A second hard link, a folder or a reparse point at the name is refused.
  if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) || info.nNumberOfLinks != 1)
    return fail(kNotOurFile);
  return OwnedFile(std::make_unique<Native>(Native{std::move(file), path}));
}

Result<std::uint64_t> OwnedFile::size() const {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(native_->file.get(), &size)) return fail(last_system_error_text());
  return static_cast<std::uint64_t>(size.QuadPart);
}

Result<FileIdentity> OwnedFile::identity() const {
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO times;
  if (!GetFileInformationByHandle(native_->file.get(), &info) ||
      !GetFileInformationByHandleEx(native_->file.get(), FileBasicInfo, &times, sizeof times))
    return fail(last_system_error_text());
  // The 64-bit index joins its halves, e.g. high 1 and low 2 give 4294967298; the times are in
  // 100-nanosecond units.
  return FileIdentity{info.dwVolumeSerialNumber, (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                      (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow, times.LastWriteTime.QuadPart,
                      times.ChangeTime.QuadPart};
}

Result<std::uint64_t> OwnedFile::free_space() const {
  ULARGE_INTEGER available;
  // Asks about the folder's path, not the handle; `available` is what this user may use, quotas
  // included.
  if (!GetDiskFreeSpaceExW(native_->path.parent_path().c_str(), &available, nullptr, nullptr))
    return fail(last_system_error_text());
  return available.QuadPart;
}

Result<std::size_t> OwnedFile::read(char* buffer, std::size_t capacity) {
  DWORD count = 0;
  // A request is capped at 0x40000000 bytes to fit a DWORD, and one ReadFile is made, so fewer
  // bytes than asked is normal.
  DWORD wanted = capacity > 0x40000000 ? 0x40000000 : static_cast<DWORD>(capacity);
  if (!ReadFile(native_->file.get(), buffer, wanted, &count, nullptr)) return fail(last_system_error_text());
  return static_cast<std::size_t>(count);
}

Status OwnedFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    // Writes go in chunks of at most 0x40000000 bytes, and the loop resumes after whatever
    // WriteFile reports as written.
    DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    if (!WriteFile(native_->file.get(), bytes.data(), chunk, &written, nullptr)) return fail(last_system_error_text());
    bytes.remove_prefix(written);
  }
  return {};
}

Status OwnedFile::truncate() {
  // The pointer goes to 0 first because SetEndOfFile cuts the file where the pointer stands.
  LARGE_INTEGER zero{};
  if (!SetFilePointerEx(native_->file.get(), zero, nullptr, FILE_BEGIN) || !SetEndOfFile(native_->file.get()))
    return fail(last_system_error_text());
  return {};
}

Status OwnedFile::seek_to_end() {
  LARGE_INTEGER zero{};
  if (!SetFilePointerEx(native_->file.get(), zero, nullptr, FILE_END)) return fail(last_system_error_text());
  return {};
}

Status OwnedFile::rewind() {
  LARGE_INTEGER zero{};
  if (!SetFilePointerEx(native_->file.get(), zero, nullptr, FILE_BEGIN)) return fail(last_system_error_text());
  return {};
}

Status OwnedFile::flush() {
  if (!FlushFileBuffers(native_->file.get())) return fail(last_system_error_text());
  return {};
}

// The rename goes through the open handle: it is this very file that gets the name, whatever
// happened to the folder's names meanwhile.
Status OwnedFile::rename_to(const fs::path& new_name) {
  fs::path target = native_->path.parent_path() / new_name;
  std::wstring wide = target.wstring();
  // FILE_RENAME_INFO ends in the name, so room is made for the name and its NUL: a 10-character
  // name adds 22 bytes.
  std::vector<char> storage(sizeof(FILE_RENAME_INFO) + (wide.size() + 1) * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  // FileNameLength counts bytes and leaves out the NUL, e.g. 20 for 10 characters.
  info->FileNameLength = static_cast<DWORD>(wide.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  if (!SetFileInformationByHandle(native_->file.get(), FileRenameInfo, info, static_cast<DWORD>(storage.size())))
    return fail(last_system_error_text());
  // The stored path follows the rename so later calls use the new name.
  native_->path = target;
  return {};
}

void OwnedFile::remove() {
  // Marks the file for deletion through its own handle; the name goes once every handle to it is
  // closed, and a failure is ignored.
  FILE_DISPOSITION_INFO disposition{TRUE};
  SetFileInformationByHandle(native_->file.get(), FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace quillmere::platform
