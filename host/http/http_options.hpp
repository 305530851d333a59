#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/http/network_limits.hpp"
#include "host/platform/network_presence.hpp"
#include "host/settings/proxy_setting.hpp"

namespace quillmere {

// Settings shared by every HTTPS client of the host. The windowed program leaves them empty;
// the headless host fills them from its command line for tests.
struct HttpOptions {
  std::optional<std::string> extra_ca_file;  // PEM trust anchors added to the system's (Windows: instead of)
  std::vector<std::string> connect_to;       // HOST:PORT:ADDR:PORT, as curl's option
  NetworkLimits limits;                      // a transfer's stall limit, connection deadline and retries
  // The user's proxy choice, read at each request; loaded from the data folder at start.
  std::shared_ptr<ProxyChoice> proxy_choice = std::make_shared<ProxyChoice>();
  // Whether the machine has any network; tests stand a file's presence in for it.
  std::function<bool()> network_available = platform::network_available;
};

}  // namespace quillmere
