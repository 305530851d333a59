#pragma once
#include <filesystem>
#include <string>

#include "host/result.hpp"

namespace quillmere::platform {

// Hands one path to the operating system's default handler, as a double-click in the file
// manager would: a folder opens in a file-manager window, a file with the program associated
// with its type. The path is passed as one literal argument, never through a shell, and the
// call returns once the hand-off is accepted. The error is the system's own wording.
Status open_path(const std::filesystem::path& path);

// How a program started through the system ended for the caller.
enum class ProgramEnd {
  Exited,     // its process was waited for until it ended
  NotWatched  // the system started it without a process to wait on
};

// Starts a program as open_path does and waits for its process to end where the system hands
// one back (Windows). On Linux the path goes to the type's default handler, whose end says
// nothing about the program it runs, so the call returns once the hand-off is accepted.
Result<ProgramEnd> run_and_wait(const std::filesystem::path& path);

// Hands an address the caller has checked to the user's default browser; returns once the
// hand-off is accepted. The error is the system's own wording.
Status open_uri(const std::string& uri);

}  // namespace quillmere::platform
