#pragma once
// Starts tests/support/scripted-https-server.mjs with the test authority's certificate and a
// routes document, and knows the port it listens on.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere::testing {

class ScriptedHttpsServer {
 public:
  explicit ScriptedHttpsServer(const nlohmann::json& routes);
  int port() const { return port_; }
  // curl's --connect-to rule that sends `host`:443 to this server.
  std::string connect_to(const std::string& host) const;
  // The requests seen so far, one "PATH RANGE HEADER-NAMES" line each ("-" for no Range).
  std::vector<std::string> requests();

 private:
  TempFolder folder_;
  std::unique_ptr<ChildProcess> process_;
  int port_ = 0;
  std::vector<std::string> requests_;
};

}  // namespace quillmere::testing
