/*
 * Reads whole files within a size cap and writes them either directly or by durable replacement.
 * The durable path checks that the data folder is still in place, writes a temporary sibling
 * durably, renames it over the target and flushes the folder. write_then_rename records each
 * outcome through note_save, and replace_file_durably also removes the sibling a failed rename
 * leaves.
 */
#include "host/files.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "host/platform/durable_file.hpp"
#include "host/platform/instance_lock.hpp"
#include "host/platform/regular_file.hpp"
#include "host/platform/replace_file.hpp"
#include "host/save_health.hpp"
#include "host/text/utf8.hpp"

namespace quillmere {
namespace fs = std::filesystem;

namespace {
std::string last_error_text() { return std::generic_category().message(errno); }
}  // namespace

Result<std::string> read_file(const fs::path& path) { return platform::read_regular_file(path, kMaxReadBytes); }

Result<std::string> read_utf8_file(const fs::path& path) {
  auto bytes = read_file(path);
  // A read failure passes through unchanged; only bytes that were read are checked.
  if (bytes && !is_valid_utf8(*bytes)) return fail("stream did not contain valid UTF-8");
  return bytes;
}

Status write_file(const fs::path& path, std::string_view bytes) {
  // errno is cleared first, so a failure the stream reports without setting it gives the fixed
  // text and not a stale one from earlier.
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return fail(errno ? last_error_text() : "The file could not be created.");
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flush and close are each checked, since buffered bytes may fail to reach the file only at
  // those steps.
  out.flush();
  if (!out) return fail(errno ? last_error_text() : "The file could not be written.");
  out.close();
  if (!out) return fail(errno ? last_error_text() : "The file could not be written.");
  return {};
}

namespace {
std::expected<void, ReplaceFailure> write_then_rename_once(const fs::path& path, std::string_view bytes) {
  if (auto in_place = platform::check_data_folder_in_place(path); !in_place)
    return std::unexpected(ReplaceFailure{ReplaceFailure::Step::write, in_place.error()});
  fs::path temporary = temporary_sibling(path);
  if (auto written = platform::write_file_durably(temporary, bytes); !written) {
    // A cut-off sibling is worth nothing, and on a full disk it holds the space a retry needs.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return std::unexpected(ReplaceFailure{ReplaceFailure::Step::write, written.error()});
  }
  if (auto renamed = platform::rename_replacing(temporary, path); !renamed)
    return std::unexpected(ReplaceFailure{ReplaceFailure::Step::rename, renamed.error().text, renamed.error().source_missing});
  // Flushes the folder so that the rename itself, and not only the file's bytes, reaches the disk.
  platform::flush_folder(path.parent_path());
  return {};
}
}  // namespace

std::expected<void, ReplaceFailure> write_then_rename(const fs::path& path, std::string_view bytes) {
  auto replaced = write_then_rename_once(path, bytes);
  note_save(replaced ? Status() : Status(fail(replaced.error().text)));
  return replaced;
}

Status replace_file_durably(const fs::path& path, std::string_view bytes) {
  auto replaced = write_then_rename(path, bytes);
  if (replaced) return {};
  if (replaced.error().step == ReplaceFailure::Step::rename) {
    std::error_code ignored;
    fs::remove(temporary_sibling(path), ignored);
  }
  return fail(replaced.error().text);
}

fs::path temporary_sibling(const fs::path& path) {
  fs::path sibling = path;
  // replace_extension swaps only the last extension: a.json gives a.json.tmp, and a name with no
  // extension, such as settings, gives settings.json.tmp.
  sibling.replace_extension(".json.tmp");
  return sibling;
}

}  // namespace quillmere
