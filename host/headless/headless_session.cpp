/*
 * Answers each input line by writing lines through the shared LineWriter. A line is parsed as one
 * JSON object; a "hook" or "asset" key sends it to the download-hook or asset-serving check, and
 * anything else must carry an id and a cmd and goes to the dispatcher. Answers take the form
 * {"id":…,"ok":…} or {"id":…,"err":…}, with the id copied back as compact JSON, or null when it is
 * missing or is not a number or string. The dispatcher's callback waits for the downloads state to
 * be published before it writes, so a command's events come out ahead of its answer.
 */
#include "host/headless/headless_session.hpp"

#include "downloads/download_hook.hpp"
#include "host/assets/asset_lookup.hpp"
#include "host/assets/content_type.hpp"
#include "host/assets/embedded_assets.hpp"

namespace quillmere {

// The event name is escaped through Json, but payload_json is pasted in as it stands, so the
// caller must pass text that is already valid JSON.
std::string event_line(const std::string& event, const std::string& payload_json) {
  return "{\"event\":" + to_compact_json(Json(event)) + ",\"payload\":" + payload_json + "}";
}

void HeadlessSession::answer_invalid(const std::string& id_json, const std::string& message) {
  out_.write("{\"id\":" + id_json + ",\"err\":" + to_compact_json(Json(message)) + "}");
}

// A download-started hook is answered "allow" or "cancel" from on_download_started for that URL,
// download-finished gets "allow", and any other hook name gets an error that quotes it.
void HeadlessSession::handle_hook(const std::string& id_json, const Json& request) {
  const Json& hook = request["hook"];
  auto url = request.find("url");
  if (!hook.is_string() || url == request.end() || !url->is_string()) {
    answer_invalid(id_json, "A hook line needs a string \"hook\" and a string \"url\".");
    return;
  }
  std::string decision;
  if (hook == "download-started")
    decision = on_download_started(app_, state_, url->get<std::string>()) == DownloadDecision::Allow ? "allow" : "cancel";
  else if (hook == "download-finished")
    decision = "allow";  // finished downloads are reported and ignored
  else
    return answer_invalid(id_json, "Unknown hook " + to_compact_json(hook) + ".");
  out_.write("{\"id\":" + id_json + ",\"ok\":" + to_compact_json(Json(decision)) + "}");
}

// Serves the path as the asset host would and reports the resolved key, content type and byte
// count. The body is included only for text content types, so binary assets never go into the JSON
// line. A failure to load the embedded set or to serve the path comes back as an err answer.
void HeadlessSession::handle_asset(const std::string& id_json, const Json& request) {
  const Json& target = request["asset"];
  if (!target.is_string()) return answer_invalid(id_json, "An asset line needs a string \"asset\".");
  const auto& assets = embedded_assets();
  if (!assets) return answer_invalid(id_json, assets.error());
  auto served = serve_asset(*assets, target.get<std::string>());
  if (!served) return answer_invalid(id_json, served.error());
  OrderedJson answer = {{"key", served->key}, {"type", served->content_type}, {"bytes", served->body.size()}};
  if (is_text_content_type(served->content_type)) answer["body"] = served->body;
  out_.write("{\"id\":" + id_json + ",\"ok\":" + to_compact_json(answer) + "}");
}

void HeadlessSession::handle_line(const std::string& line) {
  auto request = parse_json(line);
  // Blank lines, malformed JSON and non-object values all get an error with a null id, since no id
  // can be read.
  if (!request || !request->is_object()) {
    answer_invalid("null", "Each line must be one JSON object such as {\"id\": 1, \"cmd\": \"get_platform\", \"args\": {}}.");
    return;
  }
  auto id = request->find("id");
  bool id_usable = id != request->end() && (id->is_number() || id->is_string());
  std::string id_json = id_usable ? to_compact_json(*id) : "null";
  auto cmd = request->find("cmd");
  // Hook and asset lines are checked before the cmd rules, so they need no cmd and may have no
  // usable id, in which case they are answered with id null. A line carrying both keys is handled
  // as a hook.
  if (request->contains("hook")) return handle_hook(id_json, *request);
  if (request->contains("asset")) return handle_asset(id_json, *request);
  if (!id_usable || cmd == request->end() || !cmd->is_string()) {
    answer_invalid("null", "A call needs a number or string \"id\" and a string \"cmd\".");
    return;
  }
  // A missing args reads as an empty object, and an explicit null is passed on to the dispatcher
  // as it is.
  static const Json kNoArgs = Json::object();
  auto args = request->find("args");
  const Json& arguments = args == request->end() ? kNoArgs : *args;
  if (!arguments.is_object() && !arguments.is_null()) {
    answer_invalid(id_json, "\"args\" must be a JSON object.");
    return;
  }
  // id_json is captured by value, so the callback does not depend on this frame. An ok answer is
  // pasted in as raw JSON, while an error is escaped as a string.
  dispatcher_.dispatch(cmd->get<std::string>(), arguments, [this, id_json](const Result<std::string>& answer) {
    state_.downloads.wait_published();  // a command's change is out before its answer
    if (answer) out_.write("{\"id\":" + id_json + ",\"ok\":" + *answer + "}");
    else out_.write("{\"id\":" + id_json + ",\"err\":" + to_compact_json(Json(answer.error())) + "}");
  });
}

}  // namespace quillmere
