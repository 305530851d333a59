/*
 * Reads a ZIP archive's end records and central directory to find the byte range of each entry,
 * from its local header to the end of its compressed data. Callers use these ranges to test for
 * overlapping entries and to weigh directory sizes. Reader gives bounds-checked reads over the
 * file. find_end_records scans the file's tail for every end record and takes the one nearest the
 * end whose comment fits. Each central record's sizes, with ZIP64 overrides, plus its local header
 * length give a span, and LocalHeaders caches header lengths by offset.
 */
#include "install/zip_entry_spans.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <string>
#include <unordered_map>

namespace quillmere {
namespace fs = std::filesystem;

namespace {

// Record signatures of the ZIP format, compared as little-endian 32-bit values.
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfCentral = 0x06054b50;
constexpr std::uint32_t kZip64EndOfCentral = 0x06064b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint16_t kZip64Extra = 0x0001;
// Fixed sizes of each record before its variable-length name, extra and comment fields.
constexpr std::size_t kEndOfCentralSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
// A 32-bit field holding this value means the real value is in the ZIP64 extra field.
constexpr std::uint32_t kNeedsZip64 = 0xFFFFFFFFu;

std::uint64_t little_endian(const char* bytes, int size) {
  std::uint64_t value = 0;
  // Bytes are combined from last to first, so the bytes {0x50, 0x4b} read as 0x4b50.
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}
std::uint16_t u16(const std::string& s, std::size_t at) { return static_cast<std::uint16_t>(little_endian(&s[at], 2)); }
std::uint32_t u32(const std::string& s, std::size_t at) { return static_cast<std::uint32_t>(little_endian(&s[at], 4)); }
std::uint64_t u64(const std::string& s, std::size_t at) { return little_endian(&s[at], 8); }

class Reader {
 public:
  explicit Reader(const fs::path& package) : in_(package, std::ios::binary) {
    // The size is taken once at open; a failed open leaves it at 0.
    if (in_) in_.seekg(0, std::ios::end), size_ = static_cast<std::uint64_t>(in_.tellg());
  }
  bool good() const { return static_cast<bool>(in_); }
  std::uint64_t size() const { return size_; }

  std::optional<std::string> read(std::uint64_t offset, std::uint64_t count) {
    // Written as count > size_ - offset so that offset + count cannot overflow.
    if (offset > size_ || count > size_ - offset) return std::nullopt;
    std::string bytes(count, '\0');
    in_.seekg(static_cast<std::streamoff>(offset));
    // A short read fails the whole request rather than returning fewer bytes.
    if (!in_.read(bytes.data(), static_cast<std::streamsize>(count))) return std::nullopt;
    return bytes;
  }

 private:
  std::ifstream in_;
  std::uint64_t size_ = 0;
};

struct CentralDirectory {
  std::uint64_t entries = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
};

// The directory an end-of-central-directory record at `record` declares, in its ZIP64 form when
// a locator stands right before it.
std::optional<CentralDirectory> directory_of(Reader& file, std::uint64_t record, const std::string& bytes) {
  // Fields of the 22-byte record: total entries at 10 (2 bytes), directory size at 12 and
  // directory offset at 16 (4 bytes each).
  CentralDirectory directory{u16(bytes, 10), u32(bytes, 12), u32(bytes, 16)};
  // A record in the first 20 bytes has no room for a locator before it.
  if (record < kZip64LocatorSize) return directory;
  auto locator = file.read(record - kZip64LocatorSize, kZip64LocatorSize);
  if (!locator || u32(*locator, 0) != kZip64Locator) return directory;
  // Offset 8 of the locator holds the ZIP64 end record's offset; that record holds entries, size
  // and offset at 32, 40 and 48.
  auto zip64 = file.read(u64(*locator, 8), 56);
  // A locator that points at no ZIP64 record makes this end record yield nothing, instead of
  // falling back to the 32-bit fields.
  if (!zip64 || u32(*zip64, 0) != kZip64EndOfCentral) return std::nullopt;
  return CentralDirectory{u64(*zip64, 32), u64(*zip64, 40), u64(*zip64, 48)};
}

struct EndRecords {
  std::optional<CentralDirectory> directory;  // of the last record whose comment fits the file
  std::uint64_t end = 0;                      // one past that record's comment
  std::uint64_t largest = 0;                  // the largest directory any record in the tail declares
  bool disagree = false;                      // one record lies in another's comment
};

// Every end-of-central-directory record in the file's tail: other readers weigh them all, so
// each one's directory counts against the limits, and the one taken must be the only reading.
EndRecords find_end_records(Reader& file) {
  EndRecords found;
  // 0xFFFF is the longest comment a 16-bit length allows, so no end record can start before this
  // tail; a shorter file is read whole.
  std::uint64_t tail_size = std::min<std::uint64_t>(file.size(), kEndOfCentralSize + 0xFFFF);
  auto tail = file.read(file.size() - tail_size, tail_size);
  if (!tail || tail->size() < kEndOfCentralSize) return found;
  std::vector<std::pair<std::size_t, std::size_t>> comments;  // [start, end) in the tail
  // Scans backward from the last position where a full record fits, so the record nearest the end
  // is met first.
  for (std::size_t at = tail->size() - kEndOfCentralSize + 1; at-- > 0;) {
    if (u32(*tail, at) != kEndOfCentral) continue;
    std::uint64_t record = file.size() - tail_size + at;
    auto directory = directory_of(file, record, tail->substr(at, kEndOfCentralSize));
    // Every record found adds its directory size to `largest`, even one that is not taken.
    if (directory) found.largest = std::max(found.largest, directory->size);
    std::size_t comment_end = at + kEndOfCentralSize + u16(*tail, at + 20);
    comments.emplace_back(at + kEndOfCentralSize, comment_end);
    // A record whose comment runs past the file's end is skipped; after one is taken, the rest
    // only add to `largest` and to the comment list.
    if (comment_end > tail->size() || found.directory) continue;
    // The first record that fits but yields no directory ends the scan with none chosen.
    if (!directory) return found;
    found.directory = directory;
    found.end = file.size() - tail_size + comment_end;
  }
  // A record starting inside another record's comment means the tail can be read two ways; a
  // record at 130 inside the comment [122, 150) of a record at 100 sets `disagree`.
  for (const auto& [start, end] : comments)
    for (const auto& other : comments)
      if (other.first - kEndOfCentralSize >= start && other.first - kEndOfCentralSize < end) found.disagree = true;
  return found;
}

std::optional<CentralDirectory> find_central_directory(Reader& file) { return find_end_records(file).directory; }

struct CentralEntry {
  std::uint64_t compressed_size;
  std::uint64_t local_offset;
};

// Sizes and offsets too large for their 32-bit fields live in the ZIP64 extra field, in a
// fixed order, present only for the fields that overflowed.
bool read_zip64_extra(const std::string& extra, std::uint32_t uncompressed, CentralEntry& entry) {
  // Each extra block is a 2-byte id and a 2-byte size, followed by that many bytes.
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    std::uint16_t id = u16(extra, at), size = u16(extra, at + 2);
    // A block running past the end of the extra field makes the entry unreadable.
    if (at + 4 + size > extra.size()) return false;
    if (id == kZip64Extra) {
      std::size_t field = at + 4, end = at + 4 + size;
      auto next = [&](std::uint64_t& value) {
        if (field + 8 > end) return false;
        value = u64(extra, field);
        field += 8;
        return true;
      };
      std::uint64_t skipped = 0;
      // The uncompressed size comes first when present; it is read only to reach the fields after
      // it.
      if (uncompressed == kNeedsZip64 && !next(skipped)) return false;
      if (entry.compressed_size == kNeedsZip64 && !next(entry.compressed_size)) return false;
      if (entry.local_offset == kNeedsZip64 && !next(entry.local_offset)) return false;
      return true;
    }
    at += 4 + size;
  }
  // Without a ZIP64 block, any field still at 0xFFFFFFFF has no real value, and the entry is
  // refused.
  return entry.compressed_size != kNeedsZip64 && entry.local_offset != kNeedsZip64;
}

// Local headers are read one by one; entries that share one are read once.
class LocalHeaders {
 public:
  explicit LocalHeaders(Reader& file) : file_(file) {}

  std::optional<ZipEntrySpan> span_of(const CentralEntry& entry) {
    auto known = lengths_.find(entry.local_offset);
    if (known == lengths_.end()) {
      auto local = file_.read(entry.local_offset, kLocalHeaderSize);
      if (!local || u32(*local, 0) != kLocalHeader) return std::nullopt;
      // The local header's length is 30 bytes plus its own name length (offset 26) and extra
      // length (offset 28).
      known = lengths_.emplace(entry.local_offset, kLocalHeaderSize + u16(*local, 26) + u16(*local, 28)).first;
    }
    std::uint64_t begin = entry.local_offset, header = known->second;
    // Refuses a span whose end would go past 2^64 - 1.
    if (entry.compressed_size > UINT64_MAX - begin - header) return std::nullopt;
    return ZipEntrySpan{begin, begin + header + entry.compressed_size};
  }

 private:
  Reader& file_;
  std::unordered_map<std::uint64_t, std::uint64_t> lengths_;
};

}  // namespace

std::optional<ZipEnd> read_zip_end(const fs::path& package) {
  Reader file(package);
  if (!file.good()) return std::nullopt;
  auto records = find_end_records(file);
  if (!records.directory) return std::nullopt;
  // Reports the larger of the chosen directory's size and any record's declared size, along with
  // the end of the chosen record's comment and whether records disagree.
  return ZipEnd{std::max(records.largest, records.directory->size), records.end, records.disagree};
}

// The central directory is read record by record, its comments skipped: an archive whose
// directory is mostly comment never costs memory in proportion to it.
std::optional<std::vector<ZipEntrySpan>> read_zip_entry_spans(const fs::path& package) {
  Reader file(package);
  if (!file.good()) return std::nullopt;
  auto directory = find_central_directory(file);
  if (!directory) return std::nullopt;
  // The declared directory must lie wholly inside the file.
  if (directory->offset > file.size() || directory->size > file.size() - directory->offset) return std::nullopt;

  LocalHeaders locals(file);
  std::vector<ZipEntrySpan> spans;
  std::uint64_t at = 0;
  for (std::uint64_t index = 0; index < directory->entries; ++index) {
    // Each record's fixed part must fit in what is left of the declared directory before it is
    // read.
    if (directory->size - at < kCentralHeaderSize) return std::nullopt;
    auto header = file.read(directory->offset + at, kCentralHeaderSize);
    if (!header || u32(*header, 0) != kCentralHeader) return std::nullopt;
    std::uint32_t uncompressed = u32(*header, 24);
    std::size_t name = u16(*header, 28), extra_size = u16(*header, 30), comment = u16(*header, 32);
    std::uint64_t record = kCentralHeaderSize + name + extra_size + comment;
    if (directory->size - at < record) return std::nullopt;
    // Only the extra field is read; the name and comment are stepped over by offset.
    auto extra = file.read(directory->offset + at + kCentralHeaderSize + name, extra_size);
    if (!extra) return std::nullopt;
    // The compressed size is at 20 and the local-header offset at 42; the uncompressed size at 24
    // only decides the order of ZIP64 fields.
    CentralEntry entry{u32(*header, 20), u32(*header, 42)};
    if (!read_zip64_extra(*extra, uncompressed, entry)) return std::nullopt;
    auto span = locals.span_of(entry);
    if (!span) return std::nullopt;
    spans.push_back(*span);
    at += record;
  }
  return spans;
}

bool any_spans_overlap(std::vector<ZipEntrySpan> spans) {
  // The vector is taken by value, so sorting it leaves the caller's copy unchanged.
  std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.begin < b.begin; });
  std::uint64_t covered_to = 0;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    // covered_to is the furthest end seen so far, so a span nested in an earlier long one counts:
    // [0,100) then [10,20) overlap. Ends are exclusive, so [0,10) and [10,20) do not.
    if (i > 0 && spans[i].begin < covered_to) return true;
    covered_to = std::max(covered_to, spans[i].end);
  }
  return false;
}

}  // namespace quillmere
