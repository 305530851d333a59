#pragma once
// A stand-in for Windows' installed-programs list, read from a JSON file for the tests:
// [{"displayName", "displayVersion", "publisher", "installLocation", "uninstallString", "scope"}].
#include <filesystem>
#include <vector>

#include "host/platform/installed_programs.hpp"
#include "host/result.hpp"

namespace quillmere {

// The entries in file order; displayName is required, scope is "machine" or "user", the other
// fields are text or null (absent reads as null, as an empty registry value does).
Result<std::vector<platform::InstalledProgram>> read_installed_programs_file(const std::filesystem::path& path);

}  // namespace quillmere
