/*
 * The file is opened once with sharing that lets others read, write and delete it meanwhile. Its
 * type and size are checked on that handle, and it is read in 64 KiB chunks passed to the callback
 * with the size seen at open. file_identity_at opens a handle with no access rights and combines
 * the volume serial, file index, size, last-write time and change time.
 */
#include <windows.h>

#include "host/platform/regular_file.hpp"
#include "host/platform/system_error_text.hpp"
#include "host/platform/windows_handle.hpp"

namespace quillmere::platform {

Status read_regular_file_in_chunks(const std::filesystem::path& path, std::uintmax_t max_bytes,
                                   const FileChunkReader& on_chunk) {
  WindowsHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.is_open()) return fail(last_system_error_text());
  BY_HANDLE_FILE_INFORMATION info;
  // Only disk files pass; pipes and character devices are refused before their size is asked.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return fail(kNotARegularFile);
  if (!GetFileInformationByHandle(file.get(), &info)) return fail(last_system_error_text());
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return fail(kNotARegularFile);
  // The two 32-bit halves form the 64-bit size: high 1 and low 0 give 4294967296.
  std::uintmax_t size = (static_cast<std::uintmax_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (size > max_bytes) return fail(file_too_large_text(max_bytes));
  std::uintmax_t read = 0;
  char chunk[65536];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file.get(), chunk, sizeof chunk, &count, nullptr)) return fail(last_system_error_text());
    if (count == 0) break;
    // Counted again while reading, so a file that grows after the check still stops at the limit.
    read += count;
    if (read > max_bytes) return fail(file_too_large_text(max_bytes));
    on_chunk(std::string_view(chunk, count), size);
  }
  return {};
}

std::optional<FileIdentity> file_identity_at(const std::filesystem::path& path) {
  // No access right asked: the attributes can be read whoever holds the file open.
  WindowsHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.is_open()) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO times;
  if (!GetFileInformationByHandle(file.get(), &info) ||
      !GetFileInformationByHandleEx(file.get(), FileBasicInfo, &times, sizeof times))
    return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                      (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow, times.LastWriteTime.QuadPart,
                      times.ChangeTime.QuadPart};
}

}  // namespace quillmere::platform
