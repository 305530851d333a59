#pragma once
#include <filesystem>

#include "host/result.hpp"

namespace quillmere::platform {

// Renames `from` onto `to`, replacing an existing `to` in one step. The error is the
// operating system's description of the failure.
Status replace_by_rename(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace quillmere::platform
