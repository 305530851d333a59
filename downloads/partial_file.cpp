/*
 * Manages the ".part" file a transfer writes: open_existing or create wraps an opened file,
 * prepare_writing picks appending or starting over, write gathers bytes in a 1 MiB buffer, and
 * write_out or flush push them to disk. feed_to_digest hashes the content, and rename_to or
 * discard ends the file's life.
 */
#include "downloads/partial_file.hpp"

#include <cstring>

namespace quillmere {
namespace fs = std::filesystem;
using platform::OwnedFile;

namespace {
constexpr size_t kWriteBuffer = 1 << 20;
constexpr size_t kReadChunk = 1 << 20;
}  // namespace

fs::path partial_path_for(const fs::path& final_path) {
  fs::path partial = final_path;
  std::string extension = final_path.extension().string();
  // "App-1.0.exe" gives "App-1.0.exe.part"; "App" gives "App.bin.part"; "App-1.0" has extension
  // ".0" and gives "App-1.0.part".
  if (extension.empty()) partial.replace_extension(".bin.part");
  else partial.replace_extension(extension + ".part");
  return partial;
}

PartialFile::PartialFile(OwnedFile file) : file_(std::move(file)) { buffer_.reserve(kWriteBuffer); }

Result<std::optional<PartialFile>> PartialFile::open_existing(const platform::OwnedFolder& folder, const fs::path& name) {
  bool missing = false;
  auto file = OwnedFile::open(folder, name, OwnedFile::Open::existing, &missing);
  if (file) return std::optional<PartialFile>(PartialFile(std::move(*file)));
  // Only a missing file gives an empty optional; any other open error is returned.
  if (missing) return std::optional<PartialFile>();
  return fail(file.error());
}

Result<PartialFile> PartialFile::create(const platform::OwnedFolder& folder, const fs::path& name) {
  auto file = OwnedFile::open(folder, name, OwnedFile::Open::create_new);
  if (!file) return fail(file.error());
  return PartialFile(std::move(*file));
}

Result<std::uint64_t> PartialFile::size() {
  auto on_disk = file_.size();
  if (!on_disk) return on_disk;
  // Counts buffered bytes too, so it reports every byte handed to write.
  return *on_disk + buffer_.size();
}

Result<bool> PartialFile::feed_to_digest(Sha256Digest& digest, const std::function<bool()>& stop) {
  std::vector<char> chunk(kReadChunk);
  for (;;) {
    auto count = file_.read(chunk.data(), chunk.size());
    if (!count) return fail(count.error());
    // Reads from the file's current position until a read returns 0.
    if (*count == 0) return true;
    digest.update(std::string_view(chunk.data(), *count));
    // Asked after each chunk, so a stop leaves the digest fed only partly.
    if (stop()) return false;
  }
}

Status PartialFile::prepare_writing(bool append) {
  // Bytes still buffered are dropped, not written.
  buffer_.clear();
  return append ? file_.seek_to_end() : file_.truncate();
}

Status PartialFile::write(std::string_view bytes) {
  // 0.9 MiB buffered plus 0.2 MiB arriving writes the 0.9 MiB out, then buffers the 0.2 MiB; a
  // chunk of 1 MiB or more goes straight to the file.
  if (buffer_.size() + bytes.size() > kWriteBuffer) {
    if (auto written = file_.write(std::string_view(buffer_.data(), buffer_.size())); !written) return written;
    buffer_.clear();
    if (bytes.size() >= kWriteBuffer) return file_.write(bytes);
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  return {};
}

Status PartialFile::write_out() {
  if (buffer_.empty()) return {};
  auto written = file_.write(std::string_view(buffer_.data(), buffer_.size()));
  // The buffer is emptied even when the write fails.
  buffer_.clear();
  return written;
}

Status PartialFile::flush() {
  if (auto written = write_out(); !written) return written;
  return file_.flush();
}

Status PartialFile::rename_to(const fs::path& final_name) { return file_.rename_to(final_name); }

void PartialFile::discard() { file_.remove(); }

}  // namespace quillmere
