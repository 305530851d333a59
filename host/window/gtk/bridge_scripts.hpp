#pragma once
// The scripts the window injects into the shell page at document start.
#include <string>

namespace quillmere {

// The script world in which the command handler is registered; page scripts cannot reach it.
inline constexpr const char* kBridgeWorld = "quillmere-bridge";
// The message handler's name inside that world.
inline constexpr const char* kBridgeHandler = "quillmere";

// Runs in the bridge world of the top frame only: passes calls from our own document to the
// host and hands answers and events back.
std::string bridge_relay_script(const std::string& asset_origin);
// Runs in the page's world of the top frame only: defines window.__QUILLMERE_IPC__.
std::string page_ipc_script(const std::string& asset_origin);
// Evaluated in the bridge world to deliver a batch of events ([[name, payload], ...] as JSON).
std::string deliver_events_script(const std::string& batch_json);

}  // namespace quillmere
