/*
 * One confirmed installation as the install log stores it; only the uninstaller may be absent, and
 * equality compares all nine fields.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/json/json.hpp"

namespace quillmere {

struct InstallRecord {
  // Each record_install call makes a new UUID, even for a product already recorded.
  std::string id;
  std::string product_id;
  std::string name;
  std::string version;
  std::string platform;
  std::string package_path;
  std::string install_location;
  std::optional<std::string> uninstaller_path;
  std::string installed_at;  // whole seconds since the epoch, kept as text

  bool operator==(const InstallRecord&) const = default;
};

OrderedJson install_record_to_json(const InstallRecord& record);
OrderedJson install_list_to_json(const std::vector<InstallRecord>& records);
std::optional<InstallRecord> install_record_from_json(const Json& value);

}  // namespace quillmere
