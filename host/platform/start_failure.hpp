#pragma once
#include <string>

namespace quillmere::platform {

// Writes why the windowed program cannot start to standard error (tests read it there); the
// window backend's show_start_failure_dialog shows it to the user.
void report_start_failure(const std::string& message);

}  // namespace quillmere::platform
