/*
 * Picks free file names with case-insensitive keys and keeps, per record id, one current
 * `DownloadRun`. `begin` refuses a name another record's run claims, and it replaces the record's
 * earlier run. `is_current` tests the run object itself, so a replaced run is never current again.
 */
#include "downloads/run_registry.hpp"

#include <algorithm>

#include "host/text/ascii_case.hpp"

namespace quillmere {

std::string file_key(std::string_view name) { return ascii_lowercase(name); }

std::string numbered_file_name(const std::string& name, int counter) {
  size_t dot = name.rfind('.');
  std::string suffix = "-" + std::to_string(counter);
  // A leading dot is not an extension: ".profile" with 2 gives ".profile-2"; "a.tar.gz" gives
  // "a.tar-2.gz".
  if (dot == std::string::npos || dot == 0) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

std::string first_free_file_name(const std::string& wanted, const std::function<bool(const std::string&)>& taken) {
  if (!taken(wanted)) return wanted;
  // Tries 2, 3, … with no upper bound until `taken` says no.
  for (int counter = 2;; ++counter)
    if (std::string candidate = numbered_file_name(wanted, counter); !taken(candidate)) return candidate;
}

Result<RunRegistry::Run> RunRegistry::begin(const std::string& id, const std::string& file_name) {
  std::string key = file_key(file_name);
  // The same record's own earlier run does not block it.
  for (const auto& [other, run] : runs_)
    if (other != id && run->file_key() == key) return fail("Another download is writing this package's file.");
  // A new run starts with nothing of an earlier one: no stop request, no byte count.
  auto run = std::make_shared<DownloadRun>(id, next_generation_++, std::move(key));
  // The earlier run is ended before the map entry is overwritten.
  if (auto earlier = runs_.find(id); earlier != runs_.end()) earlier->second->end();
  runs_[id] = run;
  return run;
}

bool RunRegistry::is_current(const Run& run) const {
  if (!run) return false;
  auto found = runs_.find(run->id());
  // Compares pointers, so a run whose record has started anew is not current.
  return found != runs_.end() && found->second == run;
}

void RunRegistry::end(const Run& run) {
  if (!is_current(run)) return;
  run->end();
  runs_.erase(run->id());
}

bool RunRegistry::request_stop(std::string_view id) {
  auto found = runs_.find(id);
  if (found == runs_.end()) return false;
  found->second->request_stop();
  return true;
}

bool RunRegistry::claims(std::string_view file_name) const {
  std::string key = file_key(file_name);
  return std::any_of(runs_.begin(), runs_.end(), [&](const auto& run) { return run.second->file_key() == key; });
}

}  // namespace quillmere
