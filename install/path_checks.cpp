/*
 * Answers existence questions without throwing. A failed status query, or a name holding NUL,
 * yields an empty status that reads as not existing.
 */
#include "install/path_checks.hpp"

#include <system_error>

namespace quillmere {
namespace fs = std::filesystem;

namespace {
fs::file_status query(const fs::path& path) {
  // Checked first, since the system would cut the name at the NUL.
  if (path.native().find(fs::path::value_type{}) != fs::path::string_type::npos) return {};
  std::error_code error;
  auto status = fs::status(path, error);
  return error ? fs::file_status{} : status;
}
}  // namespace

bool path_exists(const fs::path& path) { return fs::exists(query(path)); }

bool is_existing_file(const fs::path& path) {
  auto status = query(path);
  return fs::exists(status) && !fs::is_directory(status);
}

}  // namespace quillmere
