#pragma once
// The operating system's own sentence for an error, in UTF-8. On Windows, std::system_category
// answers in the ANSI code page; these ask the system for the wide text instead.
#include <string>
#include <system_error>

namespace quillmere::platform {

std::string system_error_text(const std::error_code& error);
// The error for a path whose folder does not exist, as the system itself reports it.
std::error_code path_not_found_error();

#ifdef _WIN32
// The sentence for GetLastError()'s current value.
std::string last_system_error_text();
#endif

}  // namespace quillmere::platform
