/*
 * Turns the configuration file's text into an AppConfig. parse_config_document refuses NUL bytes,
 * repeated top-level keys and non-objects, then each reader checks one key's type, and any refusal
 * makes the whole file unusable. load_app_config falls back to the defaults at each failed step,
 * and app_config_to_json reports absent fields as null.
 */
#include "host/config/app_config.hpp"

#include <set>
#include <vector>

#include "host/files.hpp"
#include "host/folders.hpp"

namespace quillmere {

namespace {

// Parses the file's object. The reader would keep only the last of two equal keys; a file that
// repeats a top-level key is unusable as a whole.
std::optional<Json> parse_config_document(std::string_view text) {
  if (nul_byte_error(text)) return std::nullopt;
  bool repeated = false;
  std::vector<std::set<std::string>> open_objects;
  // One key set per open object; depth 1 is the outermost object, so {"mode":1,"mode":2} marks a
  // repeat while {"a":{"b":1},"c":{"b":2}} does not, since inner keys are never checked.
  auto watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) open_objects.emplace_back();
    if (event == Json::parse_event_t::object_end) open_objects.pop_back();
    if (event == Json::parse_event_t::key && depth == 1 && !open_objects.empty() &&
        !open_objects.back().insert(parsed.get<std::string>()).second)
      repeated = true;
    // Returning true keeps every parsed value; the callback only watches.
    return true;
  };
  try {
    Json document = Json::parse(text.begin(), text.end(), watch);
    if (repeated || !document.is_object()) return std::nullopt;
    return document;
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

enum class Need { Required, Optional };

// Reads a string key: a missing optional key and null both mean absent.
bool read_text(const Json& object, const char* key, Need need, std::optional<std::string>& out) {
  auto it = object.find(key);
  // A required key that is missing or null fails, while an optional one leaves its field as it
  // was.
  if (it == object.end()) return need == Need::Optional;
  if (it->is_null()) return need == Need::Optional;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

bool read_unsigned(const Json& object, const char* key, std::optional<std::uint64_t>& out) {
  auto it = object.find(key);
  // Missing or null resets the field, so "refreshSeconds": null clears the 3600 default instead of
  // keeping it; a value as_unsigned refuses fails the file.
  if (it == object.end() || it->is_null()) {
    out.reset();
    return true;
  }
  out = as_unsigned(*it);
  return out.has_value();
}

// One key line or a list of one or two (the current key and the next, while keys rotate).
bool read_catalog_keys(const Json& object, std::vector<std::string>& out) {
  auto it = object.find("catalogPublicKey");
  if (it == object.end() || it->is_null()) return true;
  if (it->is_string()) {
    out = {it->get<std::string>()};
    return true;
  }
  // An empty list or more than two keys fails the file; a missing or null key leaves the list
  // empty.
  if (!it->is_array() || it->empty() || it->size() > 2) return false;
  for (const auto& key : *it) {
    if (!key.is_string()) return false;
    out.push_back(key.get<std::string>());
  }
  return true;
}

}  // namespace

std::optional<AppConfig> parse_app_config(std::string_view text) {
  auto document = parse_config_document(text);
  if (!document) return std::nullopt;
  AppConfig config;
  std::optional<std::string> mode, site_url;
  bool ok = read_text(*document, "mode", Need::Required, mode) &&
            read_text(*document, "siteUrl", Need::Required, site_url) &&
            read_text(*document, "databaseUrl", Need::Optional, config.database_url) &&
            read_text(*document, "configVersion", Need::Optional, config.config_version) &&
            read_text(*document, "version", Need::Optional, config.version) &&
            read_unsigned(*document, "code", config.code) &&
            read_unsigned(*document, "refreshSeconds", config.refresh_seconds) &&
            read_text(*document, "edition", Need::Optional, config.edition) &&
            read_catalog_keys(*document, config.catalog_public_keys);
  if (!ok) return std::nullopt;
  // Both required reads succeeded, so mode and site_url hold values here.
  config.mode = *mode;
  config.site_url = *site_url;
  return config;
}

AppConfig load_app_config(const AppHandle& app) {
  auto folder = resource_folder(app);
  if (!folder) return {};
  auto text = read_utf8_file(*folder / kAppConfigFile);
  if (!text) return {};
  // A file that is present but refused also gives the defaults, with no sign of the reason.
  return parse_app_config(*text).value_or(AppConfig{});
}

OrderedJson app_config_to_json(const AppConfig& c) {
  auto text = [](const std::optional<std::string>& v) { return v ? OrderedJson(*v) : OrderedJson(nullptr); };
  auto number = [](const std::optional<std::uint64_t>& v) { return v ? OrderedJson(*v) : OrderedJson(nullptr); };
  OrderedJson json = OrderedJson::object();
  json["mode"] = c.mode;
  json["siteUrl"] = c.site_url;
  json["databaseUrl"] = text(c.database_url);
  json["configVersion"] = text(c.config_version);
  json["version"] = text(c.version);
  json["code"] = number(c.code);
  json["refreshSeconds"] = number(c.refresh_seconds);
  json["edition"] = text(c.edition);
  return json;
}

}  // namespace quillmere
