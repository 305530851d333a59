#pragma once
// Windows only: the shell's default verb, shared by the opener and the program runner.
#include "host/result.hpp"

namespace quillmere::platform {

// The shell's default verb on one file or address, with `parameters` as the program's command-line
// text (or null). With `process` set, the started process is handed back as a HANDLE the caller
// owns (null when the shell started none, for example a file passed to a running program).
Status shell_execute(const wchar_t* file, const wchar_t* parameters, void** process);

}  // namespace quillmere::platform
