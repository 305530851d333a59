#pragma once
// Where each entry of a ZIP archive lies in the file: from its local header to the end of its
// compressed data, as the central directory and the local headers say. Two entries whose spans
// meet share bytes, the mark of an archive built to expand far beyond its size.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace quillmere {

struct ZipEntrySpan {
  std::uint64_t begin = 0;  // offset of the local header
  std::uint64_t end = 0;    // one past the last byte of the compressed data
};

// The spans in central-directory order; nothing when the archive's layout cannot be read.
std::optional<std::vector<ZipEntrySpan>> read_zip_entry_spans(const std::filesystem::path& package);

// The size of the central directory as its end record declares it; nothing when there is none.
std::optional<std::uint64_t> read_zip_central_directory_size(const std::filesystem::path& package);

bool any_spans_overlap(std::vector<ZipEntrySpan> spans);

}  // namespace quillmere
