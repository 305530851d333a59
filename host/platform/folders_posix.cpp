/*
 * Locates the Linux data, executable and temporary folders from the environment, the
 * /proc/self/exe link and the standard library.
 */
#include "host/platform/folders.hpp"

#include <cstdlib>
#include <string>
#include <system_error>

namespace quillmere::platform {
namespace fs = std::filesystem;

Result<fs::path> default_app_data_folder() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  // An empty or relative XDG_DATA_HOME is ignored; HOME then gives ~/.local/share joined with the
  // identifier.
  if (data_home && *data_home && fs::path(data_home).is_absolute())
    return fs::path(data_home) / kApplicationIdentifier;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return fail("unknown path");
  return fs::path(home) / ".local" / "share" / kApplicationIdentifier;
}

Result<fs::path> executable_folder() {
  std::error_code error;
  // The link names the running executable's path; its parent is the folder.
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

}  // namespace quillmere::platform
