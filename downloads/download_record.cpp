/*
 * Converts download records to and from the JSON that the history file and the shell use, and
 * applies the state table to a single record. Writing fixes the key order and turns absent
 * optionals into null. Reading is strict: small helpers each report with a bool whether their key
 * was acceptable, and one failure discards the whole record. A state text this program does not
 * know is kept on the record, so it is written back exactly as it was read.
 */
#include "downloads/download_record.hpp"

#include "host/json/record_list_file.hpp"

namespace quillmere {

namespace {
OrderedJson optional_json(const std::optional<std::string>& value) {
  return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

// A missing key and a non-string value both fail, and in either case `out` is left untouched.
bool read_string(const Json& object, const char* key, std::string& out) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// Missing and null both read as absent; any other type spoils the record.
bool read_optional_string(const Json& object, const char* key, std::optional<std::string>& out) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// A missing key and null both succeed and leave `out` as it was. A value that as_unsigned rejects
// stores nullopt and returns false, which discards the record.
bool read_optional_unsigned(const Json& object, const char* key, std::optional<std::uint64_t>& out) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  out = as_unsigned(*it);
  return out.has_value();
}
}  // namespace

// A foreign state is written back as it was read: a record read with "paused" is Unknown, and it
// writes "paused" rather than the empty text that state_text gives for Unknown.
std::string record_state_text(const DownloadRecord& record) {
  return record.state == DownloadState::Unknown ? record.unknown_state : std::string(state_text(record.state));
}

// Remove is allowed but its cell carries Unknown in `to`; applying it would overwrite the state of
// a record the caller has not yet erased.
Transition apply_transition(DownloadRecord& record, DownloadOperation operation) {
  Transition change = transition(record.state, operation);
  if (change.allowed && operation != DownloadOperation::Remove) record.state = change.to;
  return change;
}

OrderedJson download_record_to_json(const DownloadRecord& r) {
  OrderedJson json = OrderedJson::object();
  json["id"] = r.id;
  json["productId"] = r.product_id;
  json["name"] = r.name;
  json["version"] = r.version;
  json["platform"] = r.platform;
  json["architecture"] = optional_json(r.architecture);
  json["filename"] = r.filename;
  json["state"] = record_state_text(r);
  json["bytes"] = r.bytes;
  // Written directly rather than through optional_json, because the value is a number, not a
  // string.
  json["totalBytes"] = r.total_bytes ? OrderedJson(*r.total_bytes) : OrderedJson(nullptr);
  json["error"] = optional_json(r.error);
  json["filePath"] = optional_json(r.file_path);
  // Written only while the run waits. The header notes that readers skip this key, and
  // download_record_from_json below never looks at it.
  if (r.retry) {
    json["retry"] = OrderedJson::object();
    json["retry"]["attempt"] = r.retry->attempt;
    json["retry"]["of"] = r.retry->of;
    json["retry"]["at"] = r.retry->at_ms;
    json["retry"]["reason"] = r.retry->reason;
  }
  return json;
}

OrderedJson download_list_to_json(const std::vector<DownloadRecord>& records) {
  return record_list_to_json(records, download_record_to_json);
}

// "bytes" is read first and on its own because it is required and must be unsigned; a missing key
// or a value that as_unsigned rejects discards the record.
std::optional<DownloadRecord> download_record_from_json(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  DownloadRecord r;
  std::string state;
  auto bytes = value.find("bytes");
  if (bytes == value.end()) return std::nullopt;
  auto byte_count = as_unsigned(*bytes);
  if (!byte_count) return std::nullopt;
  r.bytes = *byte_count;
  // The && chain stops at the first bad key, so `r` may be partly filled at that point; it is
  // thrown away.
  bool ok = read_string(value, "id", r.id) && read_string(value, "productId", r.product_id) &&
            read_string(value, "name", r.name) && read_string(value, "version", r.version) &&
            read_string(value, "platform", r.platform) && read_string(value, "filename", r.filename) &&
            read_string(value, "state", state) &&
            read_optional_string(value, "architecture", r.architecture) &&
            read_optional_unsigned(value, "totalBytes", r.total_bytes) &&
            read_optional_string(value, "error", r.error) &&
            read_optional_string(value, "filePath", r.file_path);
  if (!ok) return std::nullopt;
  // Any text other than the seven names becomes Unknown, and the original text is moved onto the
  // record for record_state_text.
  r.state = state_from_text(state);
  if (r.state == DownloadState::Unknown) r.unknown_state = std::move(state);
  return r;
}

}  // namespace quillmere
