#pragma once
#include <expected>
#include <string>
#include <filesystem>

#include "host/result.hpp"

namespace quillmere::platform {

// Renames `from` onto `to`, replacing an existing `to` in one step. The error is the
// operating system's description of the failure.
Status replace_by_rename(const std::filesystem::path& from, const std::filesystem::path& to);

// Why a rename failed: its text, and whether `from` was no longer there (another writer took it),
// which deleting `to` could never mend.
struct RenameFailure {
  std::string text;
  bool source_missing = false;
};
std::expected<void, RenameFailure> rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace quillmere::platform
