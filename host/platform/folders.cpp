/*
 * Finds the per-user application data folder, the running executable's folder and the temporary
 * folder, each as a Result carrying message text on failure. Windows builds ask the shell's
 * known-folder call, the module file name and the temp-path calls; other builds read XDG_DATA_HOME
 * or HOME, the /proc/self/exe link and the standard library's temp directory.
 */
#include "host/platform/folders.hpp"

#include <cstdlib>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#else
#include <unistd.h>
#endif

#ifdef _WIN32
#include "host/platform/system_error_text.hpp"
#endif

namespace quillmere::platform {
namespace fs = std::filesystem;

#ifdef _WIN32

Result<fs::path> default_app_data_folder() {
  PWSTR raw = nullptr;
  HRESULT hr = SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &raw);
  if (FAILED(hr) || raw == nullptr) {
    // Memory the shell returned is freed even when the call reports failure.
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
    // A length equal to the buffer size means the name was cut off, so the buffer doubles (260,
    // 520, …) and the call repeats.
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
  // A zero length, from a missing GetTempPath2W or from its failure, falls back to GetTempPathW.
  if (length == 0) length = GetTempPathW(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH + 1)
    return fail(last_system_error_text());
  return fs::path(std::wstring(buffer, length));
}

#else

Result<fs::path> default_app_data_folder() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  // An empty or relative XDG_DATA_HOME is ignored in favour of HOME/.local/share.
  if (data_home && *data_home && fs::path(data_home).is_absolute())
    return fs::path(data_home) / kApplicationIdentifier;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return fail("unknown path");
  return fs::path(home) / ".local" / "share" / kApplicationIdentifier;
}

Result<fs::path> executable_folder() {
  std::error_code error;
  // /proc/self/exe is a link to the running executable.
  fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return fail(error.message());
  return executable.parent_path();
}

Result<fs::path> default_temp_folder() {
  std::error_code error;
  fs::path folder = fs::temp_directory_path(error);
  if (error) return fail(error.message());
  return folder;
}

#endif

}  // namespace quillmere::platform
