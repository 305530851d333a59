#pragma once
// The Settings view's proxy choice: read it with what it means for a package address, and change it.
#include <string>

#include "host/app_handle.hpp"
#include "host/json/json.hpp"
#include "host/result.hpp"

namespace quillmere {

// The address Settings shows the route for: the code-hosting service most packages come from.
inline constexpr const char* kSampleProxyUrl = "https://github.com/";

// `get_network_settings`: {"proxy": {"mode", "address"}, "sampleUrl", "route", "systemRoute"}:
// the route a request for the sample takes now and the one the system's settings give (null:
// direct). Asks the system, which may run a PAC script: a task, never the window's thread.
Result<OrderedJson> get_network_settings(const AppHandle& app);

// `set_proxy`: "system", "none" or "manual" with "host:port". A refused text changes nothing;
// otherwise the file is written first, then requests use the new choice. Answers as the above.
Result<OrderedJson> set_proxy(const AppHandle& app, const std::string& mode, const std::string& address);

// Loads the choice from the data folder into the handle's client settings (at start).
void load_network_settings(const AppHandle& app);

}  // namespace quillmere
