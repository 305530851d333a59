#pragma once
// The headless host's line protocol: one JSON call per input line, one answer line per call,
// and host events as lines of their own.
#include <string>

#include "host/commands/dispatcher.hpp"
#include "host/headless/line_writer.hpp"

namespace quillmere {

class HeadlessSession {
 public:
  HeadlessSession(const Dispatcher& dispatcher, LineWriter& out) : dispatcher_(dispatcher), out_(out) {}

  void handle_line(const std::string& line);

 private:
  void answer_invalid(const std::string& id_json, const std::string& message);

  const Dispatcher& dispatcher_;
  LineWriter& out_;
};

// The event line {"event": name, "payload": ...}.
std::string event_line(const std::string& event, const std::string& payload_json);

}  // namespace quillmere
