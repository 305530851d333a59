/*
 * Converts install records to and from the JSON kept in the log file, using the camelCase keys
 * that install_record_to_json writes.
 */
#include "install/install_record.hpp"

#include "host/json/record_list_file.hpp"

namespace quillmere {

OrderedJson install_record_to_json(const InstallRecord& r) {
  OrderedJson json = OrderedJson::object();
  json["id"] = r.id;
  json["productId"] = r.product_id;
  json["name"] = r.name;
  json["version"] = r.version;
  json["platform"] = r.platform;
  json["packagePath"] = r.package_path;
  json["installLocation"] = r.install_location;
  // No uninstaller is written as JSON null, which install_record_from_json reads back as none.
  json["uninstallerPath"] = r.uninstaller_path ? OrderedJson(*r.uninstaller_path) : OrderedJson(nullptr);
  json["installedAt"] = r.installed_at;
  return json;
}

OrderedJson install_list_to_json(const std::vector<InstallRecord>& records) {
  return record_list_to_json(records, install_record_to_json);
}

std::optional<InstallRecord> install_record_from_json(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  InstallRecord r;
  // Pairs each required key with the string member it fills, so one loop checks all eight.
  struct Field {
    const char* key;
    std::string* out;
  };
  for (auto [key, out] : {Field{"id", &r.id}, Field{"productId", &r.product_id}, Field{"name", &r.name},
                          Field{"version", &r.version}, Field{"platform", &r.platform},
                          Field{"packagePath", &r.package_path},
                          Field{"installLocation", &r.install_location},
                          Field{"installedAt", &r.installed_at}}) {
    auto it = value.find(key);
    // A single missing or non-string field rejects the whole record; keys outside these are
    // ignored.
    if (it == value.end() || !it->is_string()) return std::nullopt;
    *out = it->get<std::string>();
  }
  auto uninstaller = value.find("uninstallerPath");
  // A missing or null uninstallerPath both mean none; any other non-string type rejects the
  // record.
  if (uninstaller != value.end() && !uninstaller->is_null()) {
    if (!uninstaller->is_string()) return std::nullopt;
    r.uninstaller_path = uninstaller->get<std::string>();
  }
  return r;
}

}  // namespace quillmere
