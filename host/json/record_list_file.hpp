#pragma once
// The program's own list files (download history, install log): a JSON array of records in a
// file of the application data folder.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "host/app_handle.hpp"
#include "host/files.hpp"
#include "host/folders.hpp"
#include "host/json/json.hpp"
#include "host/result.hpp"

namespace quillmere {

inline Result<std::filesystem::path> app_data_file(const AppHandle& app, const char* name) {
  auto folder = app_data_folder(app);
  if (!folder) return folder;
  return *folder / name;
}

// Reads the list strictly: a file that is missing, unreadable, not UTF-8, not JSON, not an
// array, or holds one record that does not read gives the empty list.
template <class Record>
std::vector<Record> read_record_list(const Result<std::filesystem::path>& path,
                                     std::optional<Record> (*read_record)(const Json&)) {
  if (!path) return {};
  auto text = read_utf8_file(*path);
  if (!text) return {};
  auto document = parse_json(*text);
  if (!document || !document->is_array()) return {};
  std::vector<Record> records;
  records.reserve(document->size());
  for (const auto& item : *document) {
    auto record = read_record(item);
    if (!record) return {};
    records.push_back(std::move(*record));
  }
  return records;
}

// True when a file is at `path` that does not read as such a list (the empty list "[]" does):
// the one the next save would replace, which is first kept aside.
template <class Record>
bool is_damaged_record_list(const std::filesystem::path& path, std::optional<Record> (*read_record)(const Json&)) {
  std::error_code error;
  if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found) return false;
  if (!read_record_list(Result<std::filesystem::path>(path), read_record).empty()) return false;
  auto text = read_file(path);
  auto document = text ? parse_json(*text) : std::nullopt;
  return !document || !document->is_array() || !document->empty();
}

template <class Record>
OrderedJson record_list_to_json(const std::vector<Record>& records, OrderedJson (*write_record)(const Record&)) {
  OrderedJson list = OrderedJson::array();
  for (const auto& record : records) list.push_back(write_record(record));
  return list;
}

}  // namespace quillmere
