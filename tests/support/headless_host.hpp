#pragma once
// Drives the headless host over its pipe: one call per line, answers matched by id, event
// lines collected on the side.
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.hpp"

namespace quillmere::testing {

struct HeadlessFolders {
  std::filesystem::path resources;
  std::filesystem::path data;
  std::filesystem::path temp;
};

class HeadlessHost {
 public:
  // `launcher` goes before the program (a tracer such as strace and its options).
  explicit HeadlessHost(const HeadlessFolders& folders, const std::vector<std::string>& extra_arguments = {},
                        const std::vector<std::string>& launcher = {});

  // Sends one call and waits for the answer line with its id ({"id":..,"ok":..} or "err").
  nlohmann::json call(const std::string& command, const nlohmann::json& args = nlohmann::json::object());
  // Sends a raw line and returns the next answer line (events are set aside).
  nlohmann::json send_raw(const std::string& line);
  // Sends a call without waiting; `answer_for` collects it later.
  int send(const std::string& command, const nlohmann::json& args = nlohmann::json::object());
  // Each wait for a line gives up after `wait` (longer for a call that does seconds of work).
  nlohmann::json answer_for(int id, std::chrono::milliseconds wait = std::chrono::seconds(30));
  // The next answer line in output order.
  nlohmann::json next_answer(std::chrono::milliseconds wait = std::chrono::seconds(30));

  // Reads output until a "downloads:changed" payload holds record `id` in `state`, and answers
  // that record; throws when it does not come within the time.
  nlohmann::json wait_for_state(const std::string& id, const std::string& state,
                                std::chrono::milliseconds timeout = std::chrono::seconds(30));

  // The same for the first record `id` that `matches`.
  nlohmann::json wait_for_record(const std::string& id, const std::function<bool(const nlohmann::json&)>& matches,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(30),
                                 const std::string& failure = {});

  // Reads output until the newest "downloads:changed" payload shows record `id` ready, failed or
  // canceled, and answers that record.
  nlohmann::json wait_for_end(const std::string& id, std::chrono::milliseconds timeout = std::chrono::seconds(30));

  void clear_events() { events_.clear(); }

  ChildProcess& process() { return *process_; }
  const std::vector<nlohmann::json>& events() const { return events_; }

 private:
  std::unique_ptr<ChildProcess> process_;
  std::vector<nlohmann::json> pending_;
  std::vector<nlohmann::json> events_;
  int next_id_ = 1;
};

std::string headless_path();
// True when the host driven is a Windows build (natively, or under Wine from Linux).
bool headless_is_windows();
// A path in the form the driven host reports it: under Wine, /a/b is Z:\a\b.
std::string host_path(const std::filesystem::path& path);

}  // namespace quillmere::testing
