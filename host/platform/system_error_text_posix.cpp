/*
 * On POSIX the library's error message is already the system's text, and a missing folder is
 * ENOENT.
 */
#include "host/platform/system_error_text.hpp"

namespace quillmere::platform {

std::string system_error_text(const std::error_code& error) { return error.message(); }

std::error_code path_not_found_error() { return std::make_error_code(std::errc::no_such_file_or_directory); }

}  // namespace quillmere::platform
