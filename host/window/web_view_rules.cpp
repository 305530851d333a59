/*
 * Implements the window's rules that need no web view. Asset addresses are matched against the
 * origin, and bridge calls are parsed into id, command and args. Answers and event batches are
 * built as JSON text by joining strings around values that are already JSON.
 */
#include "host/window/web_view_rules.hpp"

#include <algorithm>

#include "host/json/json.hpp"

namespace quillmere {

std::optional<std::string> asset_request_target(std::string_view uri, std::string_view origin) {
  // A uri equal to the origin has no path and is refused.
  if (!uri.starts_with(origin) || uri.size() == origin.size()) return std::nullopt;
  std::string_view rest = uri.substr(origin.size());
  if (rest.front() != '/') return std::nullopt;
  // The fragment is cut and the query is kept: "/a?b#c" becomes "/a?b".
  return std::string(rest.substr(0, rest.find('#')));
}

bool is_asset_origin_document(std::string_view source_uri, std::string_view origin) {
  return source_uri.size() > origin.size() && source_uri.starts_with(origin) && source_uri[origin.size()] == '/';
}

std::optional<BridgeCall> parse_bridge_call(std::string_view text) {
  auto call = parse_json(text);
  if (!call || !call->is_object() || !call->contains("id") || !call->contains("cmd") || !(*call)["cmd"].is_string())
    return std::nullopt;
  Json args = call->contains("args") ? (*call)["args"] : Json::object();
  // The id stays compact JSON text, so a number or string id is echoed unchanged.
  return BridgeCall{to_compact_json((*call)["id"]), (*call)["cmd"].get<std::string>(),
                    args.is_null() ? Json::object() : std::move(args)};
}

std::string bridge_answer_json(const std::string& id_json, const Result<std::string>& answer) {
  // A success value is already JSON text and is inserted as is; an error sentence is encoded as a
  // JSON string.
  return answer ? "{\"id\":" + id_json + ",\"ok\":" + *answer + "}"
                : "{\"id\":" + id_json + ",\"err\":" + to_compact_json(Json(answer.error())) + "}";
}

std::string event_batch_json(const EventQueue& batch) {
  std::string json = "[";
  for (const auto& [event, payload] : batch) {
    // The text starts as "[", so a comma goes in only before the second and later entries.
    if (json.size() > 1) json += ",";
    json.append("[").append(to_compact_json(Json(event))).append(",").append(payload).append("]");
  }
  return json + "]";
}

void queue_event(EventQueue& queue, const std::string& event, const std::string& payload_json) {
  // Only downloads lists replace their waiting predecessors. The new list then goes to the back,
  // after events queued since.
  if (event == "downloads:changed")
    std::erase_if(queue, [&](const auto& waiting) { return waiting.first == event; });
  queue.emplace_back(event, payload_json);
}

}  // namespace quillmere
