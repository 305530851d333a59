#pragma once
// Writes ZIP archives byte by byte, so tests can make the ones no well-behaved tool would:
// names with NUL or drive letters, sizes that lie, wrong checksums, encrypted or link entries.
// Entries are stored (not compressed) unless the test sets another method number.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace quillmere::testing {

struct ZipEntry {
  std::string name = {};  // raw bytes as stored
  std::string data = {};  // raw bytes as stored after the local header
  std::optional<std::uint64_t> declared_size = {};  // the uncompressed size; data.size() when absent
  std::optional<std::uint32_t> crc = {};  // crc32(data) when absent
  std::uint16_t method = 0;
  std::uint16_t flags = 0x0800;  // names are UTF-8
  std::uint32_t unix_mode = 0100644;
  // An earlier entry whose local header and data this entry's central record points at, as in
  // archives built to unpack one stream many times; such an entry has no local record of its own.
  std::optional<std::size_t> local_of = {};
  std::string comment = {};  // the entry's comment in the central directory
};

inline std::uint32_t crc32_of(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

class ZipBuilder {
 public:
  ZipBuilder& add(ZipEntry entry) {
    entries_.push_back(std::move(entry));
    return *this;
  }
  ZipBuilder& file(std::string name, std::string data) { return add({std::move(name), std::move(data)}); }
  ZipBuilder& folder(std::string name) { return add({.name = std::move(name), .unix_mode = 040755}); }

  std::string bytes() const {
    std::string out, central;
    std::vector<std::uint32_t> offsets;
    for (const auto& e : entries_) {
      const std::string& stored = e.local_of ? entries_.at(*e.local_of).data : e.data;
      std::uint64_t size = e.declared_size.value_or(stored.size());
      std::uint32_t crc = e.crc ? *e.crc : crc32_of(stored);  // value_or would sum every time
      bool zip64 = size >= 0xFFFFFFFFu;
      std::string extra;
      if (zip64) {
        put16(extra, 0x0001);
        put16(extra, 8);
        put64(extra, size);
      }
      std::uint32_t offset = e.local_of ? offsets.at(*e.local_of) : static_cast<std::uint32_t>(out.size());
      offsets.push_back(offset);
      if (!e.local_of) {
        put32(out, 0x04034b50);
        put16(out, zip64 ? 45 : 20);
        put16(out, e.flags);
        put16(out, e.method);
        put32(out, 0x00210000);  // 1980-01-01 00:00
        put32(out, crc);
        put32(out, static_cast<std::uint32_t>(e.data.size()));
        put32(out, zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size));
        put16(out, static_cast<std::uint16_t>(e.name.size()));
        put16(out, static_cast<std::uint16_t>(extra.size()));
        out += e.name + extra + e.data;
      }

      put32(central, 0x02014b50);
      put16(central, 0x0300 | 45);  // made on Unix
      put16(central, zip64 ? 45 : 20);
      put16(central, e.flags);
      put16(central, e.method);
      put32(central, 0x00210000);
      put32(central, crc);
      put32(central, static_cast<std::uint32_t>(stored.size()));
      put32(central, zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size));
      put16(central, static_cast<std::uint16_t>(e.name.size()));
      put16(central, static_cast<std::uint16_t>(extra.size()));
      put16(central, static_cast<std::uint16_t>(e.comment.size()));
      put16(central, 0);  // disk
      put16(central, 0);  // internal attributes
      put32(central, e.unix_mode << 16);
      put32(central, offset);
      central += e.name + extra + e.comment;
    }
    std::uint32_t central_offset = static_cast<std::uint32_t>(out.size());
    out += central;
    std::uint64_t count = entries_.size();
    if (count >= 0xFFFF) {  // the count needs the ZIP64 end records
      std::uint64_t zip64_end = out.size();
      put32(out, 0x06064b50);
      put64(out, 44);
      put16(out, 45);
      put16(out, 45);
      put32(out, 0);
      put32(out, 0);
      put64(out, count);
      put64(out, count);
      put64(out, central.size());
      put64(out, central_offset);
      put32(out, 0x07064b50);
      put32(out, 0);
      put64(out, zip64_end);
      put32(out, 1);
    }
    std::uint16_t short_count = count >= 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(count);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, short_count);
    put16(out, short_count);
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, central_offset);
    put16(out, 0);
    return out;
  }

  void write(const std::filesystem::path& path) const {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes();
  }

 private:
  static void put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
  }
  static void put32(std::string& s, std::uint32_t v) {
    put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(s, static_cast<std::uint16_t>(v >> 16));
  }
  static void put64(std::string& s, std::uint64_t v) {
    put32(s, static_cast<std::uint32_t>(v & 0xFFFFFFFFu));
    put32(s, static_cast<std::uint32_t>(v >> 32));
  }

  std::vector<ZipEntry> entries_;
};

}  // namespace quillmere::testing
