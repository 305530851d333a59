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

struct ZipEnd {
  std::uint64_t largest_directory = 0;  // the largest central directory any end record declares
  std::uint64_t end = 0;                // one past the archive comment: what a reader may look at
  bool disagree = false;                // an end record hides in another one's comment
};

// The archive's end as its end records declare it; nothing when there is none.
std::optional<ZipEnd> read_zip_end(const std::filesystem::path& package);

bool any_spans_overlap(std::vector<ZipEntrySpan> spans);

}  // namespace quillmere
