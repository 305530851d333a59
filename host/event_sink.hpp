#pragma once
// Where host events go: the window's pages, or the headless host's output.
#include <functional>
#include <string>

namespace quillmere {

// Receives one host event: its name and its payload as compact JSON.
using EventSink = std::function<void(const std::string& event, const std::string& payload_json)>;

}  // namespace quillmere
