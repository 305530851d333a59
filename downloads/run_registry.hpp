#pragma once
// Which records have a transfer going, and what each run claims: one current run per record, its
// claim on the record's file name, its stop requests, and the choice of a file name no record and
// no run holds. A plain structure with no lock and no disk access: the downloads store keeps it
// under its list lock, and the folder is asked about names outside that lock.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "downloads/download_run.hpp"
#include "host/result.hpp"

namespace quillmere {

// File names compare without ASCII case, as they do on Windows.
std::string file_key(std::string_view name);
// "Notepad-8.8.exe", 2 -> "Notepad-8.8-2.exe"; a name without an extension gets the counter last.
std::string numbered_file_name(const std::string& name, int counter);
// `wanted` when `taken` says it is free, otherwise the first free "stem-2.ext", "stem-3.ext", ...
std::string first_free_file_name(const std::string& wanted, const std::function<bool(const std::string&)>& taken);

class RunRegistry {
 public:
  using Run = std::shared_ptr<DownloadRun>;

  // A new run of record `id` claiming `file_name`, which ends the record's earlier run. Refused
  // while another record's run claims that name.
  Result<Run> begin(const std::string& id, const std::string& file_name);
  // True while `run` is its record's current run.
  bool is_current(const Run& run) const;
  // Ends `run` when it is current: its claim and any stop request no check saw go with it.
  void end(const Run& run);
  // Asks the record's current run to stop; false when none is going.
  bool request_stop(std::string_view id);
  // True when a run claims this name.
  bool claims(std::string_view file_name) const;
  // The current runs by record id.
  const std::map<std::string, Run, std::less<>>& runs() const { return runs_; }

 private:
  std::map<std::string, Run, std::less<>> runs_;
  std::uint64_t next_generation_ = 1;
};

}  // namespace quillmere
