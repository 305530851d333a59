#include <windows.h>

#include "host/platform/durable_file.hpp"
#include "host/platform/system_error_text.hpp"
#include "host/platform/windows_handle.hpp"

namespace quillmere::platform {

Status write_file_durably(const std::filesystem::path& path, std::string_view bytes) {
  // A fresh file every time, never a link or junction planted at the name: whatever is there is
  // deleted (a link itself, not its target) and the file is created new.
  DeleteFileW(path.c_str());
  WindowsHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH | FILE_FLAG_OPEN_REPARSE_POINT,
                                 nullptr));
  if (!file.is_open()) return fail(last_system_error_text());
  while (!bytes.empty()) {
    DWORD written = 0;
    DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    if (!WriteFile(file.get(), bytes.data(), chunk, &written, nullptr)) return fail(last_system_error_text());
    bytes.remove_prefix(written);
  }
  if (!FlushFileBuffers(file.get())) return fail(last_system_error_text());
  return {};
}

void flush_folder(const std::filesystem::path&) {}

Status flush_file(const std::filesystem::path& path) {
  WindowsHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.is_open()) return fail(last_system_error_text());
  if (!FlushFileBuffers(file.get())) return fail(last_system_error_text());
  return {};
}

}  // namespace quillmere::platform
