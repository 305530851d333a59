#include "host/platform/replace_file.hpp"

#include <windows.h>

#include "host/platform/system_error_text.hpp"

namespace quillmere::platform {

std::expected<void, RenameFailure> rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Write-through: the call returns once the rename is on disk, as the durable replace needs.
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DWORD code = GetLastError();
    return std::unexpected(RenameFailure{last_system_error_text(), code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND});
  }
  return {};
}

}  // namespace quillmere::platform
