#pragma once
// Whole-file reads and writes with the operating system's wording of any failure.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/result.hpp"

namespace quillmere {

// The largest file the program reads whole: far above any history, log, snapshot or
// configuration it writes, and small enough that a wrong file cannot balloon the process.
inline constexpr std::uintmax_t kMaxReadBytes = 64ull * 1024 * 1024;

// Reads a regular file of at most kMaxReadBytes. Anything else at the path (a folder, a FIFO,
// a device, also through a link) is a failure, never a wait or an endless read.
Result<std::string> read_file(const std::filesystem::path& path);
// Reads the file and insists on well-formed UTF-8.
Result<std::string> read_utf8_file(const std::filesystem::path& path);
// Creates or truncates the file, then writes all of `bytes`.
Status write_file(const std::filesystem::path& path, std::string_view bytes);

// Why a durable replace did not happen. Until the rename, the previous file is untouched.
struct ReplaceFailure {
  enum class Step { write, rename } step;
  std::string text;  // the operating system's wording
  bool temporary_missing = false;  // the rename found no sibling: another writer took it
};

// Writes `bytes` to the temporary sibling, forces them to the disk and renames the sibling onto
// `path`, so the file is never seen half-written and survives a power cut. A failed write or
// flush removes the sibling and leaves `path` as it was; a failed rename leaves the complete
// sibling in place for the caller to decide.
std::expected<void, ReplaceFailure> write_then_rename(const std::filesystem::path& path, std::string_view bytes);
// The same, answering only the failure's text.
Status replace_file_durably(const std::filesystem::path& path, std::string_view bytes);
// The sibling path whose extension "json" becomes "json.tmp": a.json -> a.json.tmp.
std::filesystem::path temporary_sibling(const std::filesystem::path& path);

}  // namespace quillmere
