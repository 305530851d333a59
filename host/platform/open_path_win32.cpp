/*
 * Windows forms of open_path and open_uri: each refuses text holding a NUL, then passes the path,
 * or the address widened from UTF-8, to shell_execute.
 */
#include "host/platform/open_path.hpp"

#include <string>

#include "host/platform/embedded_nul.hpp"
#include "host/platform/shell_execute.hpp"
#include "host/platform/wide_text.hpp"

namespace quillmere::platform {
namespace fs = std::filesystem;

Status open_path(const fs::path& path) {
  if (holds_nul(path)) return fail("The path contains a NUL character.");
  return shell_execute(path.c_str(), nullptr, nullptr);
}

Status open_uri(const std::string& uri) {
  if (holds_nul(uri)) return fail("The address contains a NUL character.");
  return shell_execute(wide_from_utf8(uri).c_str(), nullptr, nullptr);
}

}  // namespace quillmere::platform
