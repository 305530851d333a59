/*
 * Launches the headless host as a child process and talks to it one JSON line at a time. send
 * writes a numbered call. Every reader splits the output into answers (lines with no "event" key)
 * and events. Answers read while another id is awaited are kept in pending_, which answer_for
 * checks before reading more. Events are appended to events_, which the download waits scan from
 * the start, so an event read during a call is still found later. The free functions pick the
 * program to run and put test paths in the form a Windows build sees, with a drive prefix when a
 * Linux run drives it under Wine.
 */
#include "tests/support/headless_host.hpp"

#include "host/platform/folders.hpp"
#include "host/platform/utf8_path.hpp"

#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace quillmere::testing {

// QUILLMERE_HEADLESS names another build of the host to drive, such as the Windows one run
// under Wine (tools/windows/wine-headless); QUILLMERE_HEADLESS_PLATFORM=windows says so.
std::string headless_path() {
  // An empty variable counts as unset, so the built-in path is used.
  const char* path = std::getenv("QUILLMERE_HEADLESS");
  if (path && *path) return path;
#ifdef _WIN32
  // Built beside the test binary; the build's own path is a Linux one when cross-compiled.
  if (auto folder = platform::executable_folder()) return platform::utf8_from_path(*folder / "quillmere-headless.exe");
#endif
  return QUILLMERE_HEADLESS_PATH;
}

bool headless_is_windows() {
#ifdef _WIN32
  return true;
#else
  // Only the exact value "windows" counts; unset or any other value means the host is not a
  // Windows build.
  const char* platform = std::getenv("QUILLMERE_HEADLESS_PLATFORM");
  return platform && std::string(platform) == "windows";
#endif
}

std::string host_path(const std::filesystem::path& path) {
#ifdef _WIN32
  return platform::utf8_from_path(path);
#else
  if (!headless_is_windows()) return path.string();
  // Wine shows the Unix root as drive Z:.
  std::string text = path.string();
  // Example: /tmp/a becomes Z:\tmp\a, while a relative a/b becomes a\b with no drive.
  for (char& c : text)
    if (c == '/') c = '\\';
  return path.is_absolute() ? "Z:" + text : text;
#endif
}

HeadlessHost::HeadlessHost(const HeadlessFolders& folders, const std::vector<std::string>& extra_arguments,
                           const std::vector<std::string>& launcher) {
  // The launcher's words come first, so the host runs as the launcher's argument; with an empty
  // launcher the host path is the program itself.
  std::vector<std::string> command = launcher;
  for (const auto& part : {headless_path(), std::string("--resources"), host_path(folders.resources),
                           std::string("--data"), host_path(folders.data)})
    command.push_back(part);
  // An empty temp path leaves the --temp flag out entirely.
  if (!folders.temp.empty()) {
    command.push_back("--temp");
    command.push_back(host_path(folders.temp));
  }
  // Extra arguments go last, after the folder flags.
  command.insert(command.end(), extra_arguments.begin(), extra_arguments.end());
  process_ = std::make_unique<ChildProcess>(command);
}

nlohmann::json HeadlessHost::next_answer(std::chrono::milliseconds wait) {
  for (;;) {
    // Each read waits at most `wait` for one line, so the whole call can take longer when events
    // keep arriving.
    auto line = process_->read_line(wait);
    if (!line) throw std::runtime_error("the headless host gave no answer");
    // A line that is not JSON makes parse throw, which ends the call.
    auto value = nlohmann::json::parse(*line);
    // Any line with an "event" key is set aside and reading goes on; the first other line is
    // returned whatever its id.
    if (value.contains("event")) {
      events_.push_back(std::move(value));
      continue;
    }
    return value;
  }
}

int HeadlessHost::send(const std::string& command, const nlohmann::json& args) {
  // Ids start at 1 and rise by one per call for this host's life, so each outstanding call has its
  // own.
  int id = next_id_++;
  process_->write_line(nlohmann::json{{"id", id}, {"cmd", command}, {"args", args}}.dump());
  return id;
}

nlohmann::json HeadlessHost::answer_for(int id, std::chrono::milliseconds wait) {
  // Answers read earlier while waiting for other ids are checked first; a match is erased so it is
  // returned only once.
  for (auto it = pending_.begin(); it != pending_.end(); ++it)
    if ((*it)["id"] == id) {
      auto answer = *it;
      pending_.erase(it);
      return answer;
    }
  // Answers for other ids read here are queued in pending_ in arrival order, to be found by their
  // own answer_for.
  for (;;) {
    auto answer = next_answer(wait);
    if (answer["id"] == id) return answer;
    pending_.push_back(std::move(answer));
  }
}

nlohmann::json HeadlessHost::call(const std::string& command, const nlohmann::json& args) {
  // Blocks with answer_for's default 30-second wait per line.
  return answer_for(send(command, args));
}

nlohmann::json HeadlessHost::wait_for_state(const std::string& id, const std::string& state,
                                            std::chrono::milliseconds timeout) {
  // Example failure text: "no record d1 in state ready".
  return wait_for_record(id, [&](const nlohmann::json& record) { return record["state"] == state; }, timeout,
                         "no record " + id + " in state " + state);
}

nlohmann::json HeadlessHost::wait_for_record(const std::string& id,
                                             const std::function<bool(const nlohmann::json&)>& matches,
                                             std::chrono::milliseconds timeout, const std::string& failure) {
  // A record matches only inside a "downloads:changed" payload, with this id, and when `matches`
  // accepts it; other events yield nothing.
  auto find = [&](const nlohmann::json& event) -> std::optional<nlohmann::json> {
    if (event["event"] != "downloads:changed") return std::nullopt;
    for (const auto& record : event["payload"])
      if (record["id"] == id && matches(record)) return record;
    return std::nullopt;
  };
  // Events already collected are searched first, oldest first, so a state reached before this call
  // is found without reading; clear_events forgets them.
  for (const auto& event : events_)
    if (auto record = find(event)) return *record;
  // Unlike next_answer, the timeout is one deadline for the whole wait, and each read gets only
  // the time that is left.
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Once the deadline has passed no read is tried, and the empty line leads to the throw.
    auto line = left.count() > 0 ? process_->read_line(left) : std::nullopt;
    if (!line) throw std::runtime_error(failure.empty() ? "no matching record " + id : failure);
    auto value = nlohmann::json::parse(*line);
    if (!value.contains("event")) {
      // Answers that arrive meanwhile are kept for answer_for.
      pending_.push_back(std::move(value));
      continue;
    }
    // The event is stored before it is searched, so later waits see it too; it is copied because
    // it is still searched after.
    events_.push_back(value);
    if (auto record = find(value)) return *record;
  }
}

nlohmann::json HeadlessHost::wait_for_end(const std::string& id, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Only the last payload holding this record decides: payloads showing "ready" and then
    // "downloading" leave "downloading", and the wait goes on.
    nlohmann::json newest;
    for (const auto& event : events_)
      if (event["event"] == "downloads:changed")
        for (const auto& record : event["payload"])
          if (record["id"] == id) newest = record;
    if (!newest.is_null() &&
        (newest["state"] == "ready" || newest["state"] == "failed" || newest["state"] == "canceled"))
      return newest;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    auto line = left.count() > 0 ? process_->read_line(left) : std::nullopt;
    if (!line) throw std::runtime_error("record " + id + " did not end");
    auto value = nlohmann::json::parse(*line);
    // Every line read, event or answer, is stored, and the loop rescans all events before the next
    // read.
    if (value.contains("event")) events_.push_back(std::move(value));
    else pending_.push_back(std::move(value));
  }
}

nlohmann::json HeadlessHost::send_raw(const std::string& line) {
  // The raw line carries no id of this host's numbering, so the answer is taken in output order
  // rather than matched.
  process_->write_line(line);
  return next_answer();
}

}  // namespace quillmere::testing
