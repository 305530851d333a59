#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/json/json.hpp"

namespace quillmere {

struct DownloadRecord {
  std::string id;
  std::string product_id;
  std::string name;
  std::string version;
  std::string platform;
  std::optional<std::string> architecture;
  std::string filename;
  std::string state;
  std::uint64_t bytes = 0;
  std::optional<std::uint64_t> total_bytes;
  std::optional<std::string> error;
  std::optional<std::string> file_path;

  bool operator==(const DownloadRecord&) const = default;
};

// The twelve keys in their declared order; absent values as null.
OrderedJson download_record_to_json(const DownloadRecord& record);
OrderedJson download_list_to_json(const std::vector<DownloadRecord>& records);
// Strict reading: a required key missing or any value of the wrong type gives nothing.
std::optional<DownloadRecord> download_record_from_json(const Json& value);

}  // namespace quillmere
