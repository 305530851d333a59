#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "host/result.hpp"

namespace quillmere::platform {

// What the user is asked to pick: an existing folder or an existing file.
enum class PathKind { Folder, File };

// The chosen path, or nothing when the user cancelled.
using ChosenPath = Result<std::optional<std::filesystem::path>>;

#ifdef _WIN32
// The system's common item dialog, modal to `owner` (the main window's HWND, or null).
ChosenPath choose_path_with_system_dialog(PathKind kind, const std::string& title, void* owner);
#endif

}  // namespace quillmere::platform
