#pragma once
// Reading a whole file that must be a plain file on disk. A FIFO would block the reader, and a
// device such as /dev/zero never ends: both are refused from the opened handle itself, so a
// swap between a check and the open cannot slip one through.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/platform/file_identity.hpp"
#include "host/result.hpp"

namespace quillmere::platform {

inline constexpr const char* kNotARegularFile = "The file is not a regular file.";

// The whole file when it is a regular file of at most `max_bytes`; otherwise the system's
// text for the failure, kNotARegularFile, or a sentence naming the limit.
Result<std::string> read_regular_file(const std::filesystem::path& path, std::uintmax_t max_bytes);

// The same file handed over in chunks as they are read, never held whole; each call also gets
// the size the file had when it was opened.
using FileChunkReader = std::function<void(std::string_view chunk, std::uintmax_t file_size)>;
Status read_regular_file_in_chunks(const std::filesystem::path& path, std::uintmax_t max_bytes,
                                   const FileChunkReader& on_chunk);

// What tells the file at `path` apart from another and from its own earlier contents, without
// opening it for reading; nothing when there is no such file or it cannot be asked.
std::optional<FileIdentity> file_identity_at(const std::filesystem::path& path);

// "The file is larger than 4 MiB.": the refusal both backends give.
std::string file_too_large_text(std::uintmax_t max_bytes);

}  // namespace quillmere::platform
