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

// Hands an address the caller has checked to the user's default browser; returns once the
// hand-off is accepted. The error is the system's own wording.
Status open_uri(const std::string& uri);

}  // namespace quillmere::platform
