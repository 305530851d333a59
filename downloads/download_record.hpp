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

// A run waiting to try again after a transient failure. Kept while the run waits and until its
// next answer; a history written meanwhile carries it as an extra key that readers skip, and it
// is never read back (a wait ends with the process).
struct RetryWait {
  int attempt = 0;          // this retry, from 1
  int of = 0;               // the most retries a run makes
  std::int64_t at_ms = 0;   // when it tries again: milliseconds since 1970 on the system clock
  std::string reason;       // "connection" or "server"
  bool operator==(const RetryWait&) const = default;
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
  std::optional<RetryWait> retry;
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

// The twelve keys in their declared order, absent values as null; then "retry" while the run waits.
OrderedJson download_record_to_json(const DownloadRecord& record);
OrderedJson download_list_to_json(const std::vector<DownloadRecord>& records);
// Strict reading: a required key missing or any value of the wrong type gives nothing.
std::optional<DownloadRecord> download_record_from_json(const Json& value);

}  // namespace quillmere
