#include "host/headless/headless_session.hpp"

namespace quillmere {

std::string event_line(const std::string& event, const std::string& payload_json) {
  return "{\"event\":" + to_compact_json(Json(event)) + ",\"payload\":" + payload_json + "}";
}

void HeadlessSession::answer_invalid(const std::string& id_json, const std::string& message) {
  out_.write("{\"id\":" + id_json + ",\"err\":" + to_compact_json(Json(message)) + "}");
}

void HeadlessSession::handle_line(const std::string& line) {
  auto request = parse_json(line);
  if (!request || !request->is_object()) {
    answer_invalid("null", "Each line must be one JSON object such as {\"id\": 1, \"cmd\": \"get_platform\", \"args\": {}}.");
    return;
  }
  auto id = request->find("id");
  bool id_usable = id != request->end() && (id->is_number() || id->is_string());
  std::string id_json = id_usable ? to_compact_json(*id) : "null";
  auto cmd = request->find("cmd");
  if (request->contains("hook") || request->contains("asset")) {
    answer_invalid(id_json, "This request is not available in this version of Quillmere yet.");
    return;
  }
  if (!id_usable || cmd == request->end() || !cmd->is_string()) {
    answer_invalid("null", "A call needs a number or string \"id\" and a string \"cmd\".");
    return;
  }
  static const Json kNoArgs = Json::object();
  auto args = request->find("args");
  const Json& arguments = args == request->end() ? kNoArgs : *args;
  if (!arguments.is_object() && !arguments.is_null()) {
    answer_invalid(id_json, "\"args\" must be a JSON object.");
    return;
  }
  dispatcher_.dispatch(cmd->get<std::string>(), arguments, [this, id_json](const Result<std::string>& answer) {
    if (answer) out_.write("{\"id\":" + id_json + ",\"ok\":" + *answer + "}");
    else out_.write("{\"id\":" + id_json + ",\"err\":" + to_compact_json(Json(answer.error())) + "}");
  });
}

}  // namespace quillmere
