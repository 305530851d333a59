/*
 * Locates the Windows folders: roaming application data from the shell, the executable's folder
 * from its module file name, and temp from the system's temp-path calls.
 */
#include "host/platform/folders.hpp"

#include <string>

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "host/platform/system_error_text.hpp"

namespace quillmere::platform {
namespace fs = std::filesystem;

Result<fs::path> default_app_data_folder() {
  PWSTR raw = nullptr;
  HRESULT hr = SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &raw);
  // The returned string is freed on every path, including a failure that still set it.
  if (FAILED(hr) || raw == nullptr) {
    if (raw) CoTaskMemFree(raw);
    return fail("unknown path");
  }
  fs::path folder(raw);
  CoTaskMemFree(raw);
  return folder / kApplicationIdentifier;
}

Result<fs::path> executable_folder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return fail(last_system_error_text());
    // A length equal to the buffer size means the path was truncated; doubling (260, 520, 1040, …)
    // repeats the call until it fits.
    if (length < buffer.size()) {
      buffer.resize(length);
      return fs::path(buffer).parent_path();
    }
    buffer.resize(buffer.size() * 2);
  }
}

Result<fs::path> default_temp_folder() {
  wchar_t buffer[MAX_PATH + 2];
  using GetTempPath2Fn = DWORD(WINAPI*)(DWORD, LPWSTR);
  DWORD length = 0;
  // GetTempPath2W exists from Windows 11 and recent Windows 10 builds only.
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  auto get_temp_path2 =
      kernel ? reinterpret_cast<GetTempPath2Fn>(
                   reinterpret_cast<void*>(GetProcAddress(kernel, "GetTempPath2W")))
             : nullptr;
  if (get_temp_path2) length = get_temp_path2(MAX_PATH + 1, buffer);
  if (length == 0) length = GetTempPathW(MAX_PATH + 1, buffer);
  // A length above MAX_PATH+1 is the size the call would need, not text it wrote, so it counts as
  // failure.
  if (length == 0 || length > MAX_PATH + 1)
    return fail(last_system_error_text());
  return fs::path(std::wstring(buffer, length));
}

}  // namespace quillmere::platform
