/*
 * POSIX backend: std::rename replaces an existing target in one step.
 */
#include "host/platform/replace_file.hpp"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace quillmere::platform {

std::expected<void, RenameFailure> rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    // errno is saved before the message is built, and ENOENT is taken to mean the source is gone.
    int code = errno;
    return std::unexpected(RenameFailure{std::generic_category().message(code), code == ENOENT});
  }
  return {};
}

}  // namespace quillmere::platform
