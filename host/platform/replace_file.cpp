#include "host/platform/replace_file.hpp"

#include <cerrno>
#include <cstdio>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include "host/platform/system_error_text.hpp"
#endif

namespace quillmere::platform {

Status replace_by_rename(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
  // Write-through: the call returns once the rename is on disk, as the durable replace needs.
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return fail(last_system_error_text());
#else
  if (std::rename(from.c_str(), to.c_str()) != 0)
    return fail(std::generic_category().message(errno));
#endif
  return {};
}

}  // namespace quillmere::platform
