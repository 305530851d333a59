#pragma once
// The window's decisions that need no web view: which requests the asset host answers, which
// message sources reach the commands, and how queued events travel. Both backends use them, so
// the tests check them on every platform without a web view runtime.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/json/json.hpp"
#include "host/result.hpp"

namespace quillmere {

// The request target (path with query, no fragment) of an address on the asset-host origin, or
// nothing for any other address, so a look-alike host never reaches the assets.
std::optional<std::string> asset_request_target(std::string_view uri, std::string_view origin);

// True when a message comes from a document of the asset-host origin.
bool is_asset_origin_document(std::string_view source_uri, std::string_view origin);

// One call from the shell page: {"id": ..., "cmd": "...", "args": {...}} as JSON text.
struct BridgeCall {
  std::string id_json;  // echoed in the answer
  std::string command;
  Json args;            // an object; missing or null args become {}
};
std::optional<BridgeCall> parse_bridge_call(std::string_view text);
// The answer the page matches to its call: {"id": ..., "ok": value} or {"id": ..., "err": "sentence"}.
std::string bridge_answer_json(const std::string& id_json, const Result<std::string>& answer);
inline constexpr const char* kCallNotAccepted = "The call is not accepted.";

// Queued events, oldest first, as one JSON batch: [[name, payload], ...].
using EventQueue = std::deque<std::pair<std::string, std::string>>;
std::string event_batch_json(const EventQueue& batch);
// Queues one event. Each downloads list is the whole list: one still waiting is worth nothing
// once a newer one comes, and a long history makes every list large.
void queue_event(EventQueue& queue, const std::string& event, const std::string& payload_json);

}  // namespace quillmere
