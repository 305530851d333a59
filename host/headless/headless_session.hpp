#pragma once
// The headless host's line protocol: one JSON call per input line, one answer line per call,
// and host events as lines of their own.
#include <string>

#include "host/app_handle.hpp"
#include "host/app_state.hpp"
#include "host/commands/dispatcher.hpp"
#include "host/headless/line_writer.hpp"

namespace quillmere {

class HeadlessSession {
 public:
  HeadlessSession(const Dispatcher& dispatcher, LineWriter& out, const AppHandle& app, AppState& state)
      : dispatcher_(dispatcher), out_(out), app_(app), state_(state) {}

  void handle_line(const std::string& line);

 private:
  void answer_invalid(const std::string& id_json, const std::string& message);
  // {"id": 1, "hook": "download-started", "url": "..."}: what the web view's download hook decides.
  void handle_hook(const std::string& id_json, const Json& request);
  // {"id": 1, "asset": "/path?query"}: what the asset host serves for that request.
  void handle_asset(const std::string& id_json, const Json& request);

  const Dispatcher& dispatcher_;
  LineWriter& out_;
  const AppHandle& app_;
  AppState& state_;
};

// The event line {"event": name, "payload": ...}.
std::string event_line(const std::string& event, const std::string& payload_json);

}  // namespace quillmere
