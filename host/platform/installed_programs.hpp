#pragma once
// Windows' own list of installed programs: the Uninstall keys of HKLM in its 64-bit and 32-bit
// views, then HKCU. Read only; on other systems the list is empty.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::platform {

struct InstalledProgram {
  std::string display_name;
  std::optional<std::string> display_version;
  std::optional<std::string> publisher;
  std::optional<std::string> install_location;
  std::optional<std::string> uninstall_string;
  std::string scope;  // "machine" (HKLM) or "user" (HKCU)
};

// Asked with each entry's DisplayName: false leaves the entry out before its other values are read.
using DisplayNameFilter = std::function<bool(std::string_view display_name)>;

// The entries with a DisplayName, in reading order (HKLM 64-bit, HKLM 32-bit, HKCU; each key's
// subkeys in the order the registry lists them), without those marked SystemComponent or
// carrying a ParentKeyName (updates and parts of another program). Empty values read as none.
// An empty filter keeps every entry.
std::vector<InstalledProgram> list_installed_programs(const DisplayNameFilter& wanted);

}  // namespace quillmere::platform
