#include "host/platform/running_programs.hpp"

#include <windows.h>
#include <tlhelp32.h>

#include "host/platform/windows_handle.hpp"

namespace quillmere::platform {

std::vector<std::filesystem::path> running_program_paths() {
  std::vector<std::filesystem::path> paths;
  WindowsHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.is_open()) return paths;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    // The limited right is granted for most processes of the same user, and some of others'.
    WindowsHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    if (!process.is_open()) continue;
    wchar_t path[32768];
    DWORD length = 32768;
    if (QueryFullProcessImageNameW(process.get(), 0, path, &length)) paths.emplace_back(std::wstring(path, length));
  }
  return paths;
}

}  // namespace quillmere::platform
