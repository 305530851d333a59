#pragma once
// Writes that reach the disk before they count: a power cut after a save never leaves an empty
// or half-written file behind the rename that follows.
#include <filesystem>
#include <string_view>

#include "host/result.hpp"

namespace quillmere::platform {

// Replaces whatever entry has the name (a link is removed, never followed) with a new file,
// writes all of `bytes` and forces them to the disk (fsync on Linux, write-through and a flush
// on Windows).
Status write_file_durably(const std::filesystem::path& path, std::string_view bytes);
// Forces an existing file's bytes to the disk (fsync on Linux, FlushFileBuffers on Windows).
Status flush_file(const std::filesystem::path& path);
// Forces a folder's entries (a rename into it) to the disk. Nothing to do on Windows, where
// the rename of a write-through file is itself durable; failures are ignored.
void flush_folder(const std::filesystem::path& folder);

}  // namespace quillmere::platform
