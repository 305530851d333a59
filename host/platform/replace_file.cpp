#include "host/platform/replace_file.hpp"

#include <cerrno>
#include <cstdio>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace quillmere::platform {

Status replace_by_rename(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
    return fail(std::system_category().message(static_cast<int>(GetLastError())));
#else
  if (std::rename(from.c_str(), to.c_str()) != 0)
    return fail(std::generic_category().message(errno));
#endif
  return {};
}

}  // namespace quillmere::platform
