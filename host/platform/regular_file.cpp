/*
 * Reads a whole file through the chunked reader, and builds the shared size-limit sentence.
 */
#include "host/platform/regular_file.hpp"

namespace quillmere::platform {

Result<std::string> read_regular_file(const std::filesystem::path& path, std::uintmax_t max_bytes) {
  std::string bytes;
  auto read = read_regular_file_in_chunks(path, max_bytes, [&](std::string_view chunk, std::uintmax_t size) {
    // Reserves the size seen at open, once, on the first chunk.
    if (bytes.empty()) bytes.reserve(static_cast<size_t>(size));
    bytes.append(chunk);
  });
  if (!read) return fail(read.error());
  return bytes;
}

std::string file_too_large_text(std::uintmax_t max_bytes) {
  // Rounds down to whole MiB: 4194304 bytes shows 4, and a limit under 1 MiB shows 0.
  return "The file is larger than " + std::to_string(max_bytes / (1024 * 1024)) + " MiB.";
}

}  // namespace quillmere::platform
