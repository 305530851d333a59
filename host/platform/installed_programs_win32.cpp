#include "host/platform/installed_programs.hpp"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <type_traits>

#include "host/platform/wide_text.hpp"

namespace quillmere::platform {

namespace {

constexpr const wchar_t* kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

struct KeyClose {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using OwnedKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyClose>;

OwnedKey open_key(HKEY parent, const wchar_t* path, REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(parent, path, 0, KEY_READ | view, &key) != ERROR_SUCCESS) return OwnedKey();
  return OwnedKey(key);
}

// "%ProgramFiles%\\App" as the system expands it; the text as it is when it cannot be expanded.
std::wstring expanded(const std::wstring& text) {
  DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
  if (size == 0) return text;
  std::wstring out(size, L'\0');
  DWORD written = ExpandEnvironmentStringsW(text.c_str(), out.data(), size);
  if (written == 0 || written > size) return text;
  out.resize(written - 1);
  return out;
}

// A string value (REG_SZ, or REG_EXPAND_SZ with its variables expanded); none when absent, of
// another type or empty.
std::optional<std::string> string_value(HKEY key, const wchar_t* name) {
  // One registry call for the usual short value: each call is a round trip to the registry.
  std::wstring text(260, L'\0');
  DWORD type = 0, size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  LONG status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
  if (status == ERROR_MORE_DATA && (type == REG_SZ || type == REG_EXPAND_SZ)) {
    text.assign(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
  }
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
  // The stored text may or may not end in NUL; keep what comes before the first one.
  text.resize(std::min<size_t>(size / sizeof(wchar_t), text.size()));
  if (auto nul = text.find(L'\0'); nul != std::wstring::npos) text.resize(nul);
  if (type == REG_EXPAND_SZ) text = expanded(text);
  if (text.empty()) return std::nullopt;
  return utf8_from_wide(text);
}

bool is_system_component(HKEY key) {
  DWORD value = 0, size = sizeof value, type = 0;
  if (RegQueryValueExW(key, L"SystemComponent", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
    return false;
  return type == REG_DWORD && value != 0;
}

bool has_parent(HKEY key) {
  return RegQueryValueExW(key, L"ParentKeyName", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

void read_uninstall_key(HKEY root, REGSAM view, const char* scope, const DisplayNameFilter& wanted,
                        std::vector<InstalledProgram>& programs) {
  OwnedKey uninstall = open_key(root, kUninstallKey, view);
  if (!uninstall) return;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];  // the longest key name the registry allows, with its NUL
    DWORD length = 256;
    LONG status = RegEnumKeyExW(uninstall.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) continue;
    OwnedKey entry = open_key(uninstall.get(), name, view);
    if (!entry) continue;
    // The name first: most entries are programs the catalog does not list, and end here.
    auto display_name = string_value(entry.get(), L"DisplayName");
    if (!display_name || (wanted && !wanted(*display_name))) continue;
    if (is_system_component(entry.get()) || has_parent(entry.get())) continue;
    programs.push_back({std::move(*display_name), string_value(entry.get(), L"DisplayVersion"),
                        string_value(entry.get(), L"Publisher"), string_value(entry.get(), L"InstallLocation"),
                        string_value(entry.get(), L"UninstallString"), scope});
  }
}

}  // namespace

std::vector<InstalledProgram> list_installed_programs(const DisplayNameFilter& wanted) {
  std::vector<InstalledProgram> programs;
  read_uninstall_key(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, "machine", wanted, programs);
  read_uninstall_key(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, "machine", wanted, programs);
  read_uninstall_key(HKEY_CURRENT_USER, 0, "user", wanted, programs);
  return programs;
}

}  // namespace quillmere::platform
