#pragma once
#include <string>

namespace quillmere {

// Added to every document the main web view creates; only the top document of the asset-host
// origin defines window.__QUILLMERE_IPC__, which talks to the host through
// window.chrome.webview: calls go out as JSON text, answers and event batches come back as
// JSON messages ({"id", "ok"/"err"} and {"events": [[name, payload], ...]}).
std::string webview2_bridge_script(const std::string& asset_origin);

}  // namespace quillmere
