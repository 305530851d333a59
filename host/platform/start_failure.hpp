#pragma once
#include <string>

namespace quillmere::platform {

// Tells the user why the windowed program cannot start: standard error always (tests read it
// there), and on Windows also a message box, since a GUI program usually has no console.
void report_start_failure(const std::string& message);

}  // namespace quillmere::platform
