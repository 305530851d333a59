#include "host/platform/replace_file.hpp"

#include <cerrno>
#include <cstdio>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include "host/platform/system_error_text.hpp"
#endif

namespace quillmere::platform {

std::expected<void, RenameFailure> rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
  // Write-through: the call returns once the rename is on disk, as the durable replace needs.
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DWORD code = GetLastError();
    return std::unexpected(RenameFailure{last_system_error_text(), code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND});
  }
#else
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    int code = errno;
    return std::unexpected(RenameFailure{std::generic_category().message(code), code == ENOENT});
  }
#endif
  return {};
}

Status replace_by_rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (auto renamed = rename_replacing(from, to); !renamed) return fail(renamed.error().text);
  return {};
}

}  // namespace quillmere::platform
