#include "host/platform/instance_lock.hpp"

#include <windows.h>

#include <mutex>
#include <set>
#include <string>

#include "host/platform/owned_file.hpp"
#include "host/platform/system_error_text.hpp"
#include "host/platform/windows_handle.hpp"

namespace quillmere::platform {

Result<bool> hold_instance_lock(const std::filesystem::path& data_folder) {
  static std::mutex lock;
  static std::set<std::wstring> held;  // their handles stay open until the process ends
  std::lock_guard guard(lock);
  std::wstring key = std::filesystem::absolute(data_folder).lexically_normal().wstring();
  CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
  if (held.contains(key)) return true;
  // A file in the folder, held without any sharing: only a process that can write our data
  // folder can hold it, and while it is open the folder cannot be renamed or removed.
  auto path = data_folder / L"instance.lock";
  WindowsHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.is_open()) {
    if (GetLastError() == ERROR_SHARING_VIOLATION) return false;
    return fail(last_system_error_text());
  }
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return fail(kNotOurFile);
  file.release();  // held as long as the process
  held.insert(key);
  return true;
}

bool show_running_instance() {
  HWND window = FindWindowW(L"QuillmereMainWindow", nullptr);
  if (!window) return false;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  return SetForegroundWindow(window) != 0;
}

// A folder holding a file we keep open cannot be renamed or removed on Windows.
Status check_data_folder_in_place(const std::filesystem::path&) { return {}; }

}  // namespace quillmere::platform
