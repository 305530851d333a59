#include "host/platform/instance_lock.hpp"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "host/platform/system_error_text.hpp"
#include "host/platform/windows_handle.hpp"

namespace quillmere::platform {

namespace {
// Mutex names cannot hold a backslash and are case-sensitive, while paths are neither: the name
// carries a hash of the folder's full, lower-cased path.
std::wstring mutex_name(const std::filesystem::path& folder) {
  std::wstring text = std::filesystem::absolute(folder).lexically_normal().wstring();
  while (text.size() > 3 && (text.back() == L'\\' || text.back() == L'/')) text.pop_back();
  CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  std::uint64_t hash = 1469598103934665603ull;
  for (wchar_t c : text) {
    hash ^= static_cast<std::uint16_t>(c == L'/' ? L'\\' : c);
    hash *= 1099511628211ull;
  }
  wchar_t digits[17];
  std::swprintf(digits, 17, L"%016llx", static_cast<unsigned long long>(hash));
  return L"Local\\Quillmere-data-" + std::wstring(digits);
}
}  // namespace

Result<bool> hold_instance_lock(const std::filesystem::path& data_folder) {
  static std::mutex lock;
  static std::set<std::wstring> held;  // their handles stay open until the process ends
  std::lock_guard guard(lock);
  std::wstring name = mutex_name(data_folder);
  if (held.contains(name)) return true;
  WindowsHandle mutex(CreateMutexW(nullptr, FALSE, name.c_str()));
  if (!mutex.is_open()) return fail(last_system_error_text());
  if (GetLastError() == ERROR_ALREADY_EXISTS) return false;
  mutex.release();  // held as long as the process
  held.insert(name);
  return true;
}

}  // namespace quillmere::platform
