#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "downloads/download_state.hpp"
#include "host/platform/file_identity.hpp"
#include "host/json/json.hpp"

namespace quillmere {

// The downloads store's count of a record's changes. It is not part of what a record says: two
// records with the same fields are equal whatever their revisions.
struct Revision {
  std::uint64_t value = 0;
  bool operator==(const Revision&) const { return true; }
};

// The package file a run of this program verified and renamed, and the digest it had: a file
// still of that identity needs no second hash before it is opened. Never saved.
struct VerifiedFile {
  platform::FileIdentity identity;
  std::string sha256;
  bool operator==(const VerifiedFile&) const { return true; }
};

struct DownloadRecord {
  std::string id;
  std::string product_id;
  std::string name;
  std::string version;
  std::string platform;
  std::optional<std::string> architecture;
  std::string filename;
  DownloadState state = DownloadState::Queued;
  std::uint64_t bytes = 0;
  std::optional<std::uint64_t> total_bytes;
  std::optional<std::string> error;
  std::optional<std::string> file_path;
  // The state text of an Unknown state, as the history file had it; written back unchanged.
  std::string unknown_state;
  // Set by the store on every change; the cached JSON of a record is keyed by it.
  Revision revision;
  std::optional<VerifiedFile> verified;

  bool operator==(const DownloadRecord&) const = default;
};

// The state as the history and the JSON name it.
std::string record_state_text(const DownloadRecord& record);

// Looks the operation up in the transition table and, when it is allowed, moves the record to
// the state it leads to (Remove leaves the state to the caller, who takes the record away).
Transition apply_transition(DownloadRecord& record, DownloadOperation operation);

// The twelve keys in their declared order; absent values as null.
OrderedJson download_record_to_json(const DownloadRecord& record);
OrderedJson download_list_to_json(const std::vector<DownloadRecord>& records);
// Strict reading: a required key missing or any value of the wrong type gives nothing.
std::optional<DownloadRecord> download_record_from_json(const Json& value);

}  // namespace quillmere
