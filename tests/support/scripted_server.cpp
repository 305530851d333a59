/*
 * Runs the node script as a child process with the test authority's certificate and a routes file
 * written into its own temporary folder, then reads the port it prints. Its later output lines are
 * drained by requests(), which keeps the request lines it sees.
 */
#include "tests/support/scripted_server.hpp"

#include <stdexcept>

#include "tests/support/file_helpers.hpp"
#include "tests/support/test_authority.hpp"

namespace quillmere::testing {

ScriptedHttpsServer::ScriptedHttpsServer(const nlohmann::json& routes) {
  write_text(folder_ / "routes.json", routes.dump());
  const auto& authority = test_authority();
  process_ = std::make_unique<ChildProcess>(std::vector<std::string>{
      "node", std::string(QUILLMERE_SOURCE_DIR) + "/tests/support/scripted-https-server.mjs", "--cert",
      authority.server_cert.string(), "--key", authority.server_key.string(), "--routes",
      (folder_ / "routes.json").string()});
  auto line = process_->read_line(std::chrono::seconds(20));
  // The first line must be "listening PORT"; the 20-second wait leaves time for node to start.
  if (!line || !line->starts_with("listening ")) throw std::runtime_error("the scripted server did not start");
  // Offset 10 is the length of "listening ", so "listening 4433" gives 4433.
  port_ = std::stoi(line->substr(10));
}

std::string ScriptedHttpsServer::connect_to(const std::string& host) const {
  return host + ":443:127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> ScriptedHttpsServer::requests() {
  // Reads until 50 ms pass with no line, keeping "request " lines without their prefix and
  // dropping others; the list grows across calls and is returned whole.
  while (auto line = process_->read_line(std::chrono::milliseconds(50)))
    if (line->starts_with("request ")) requests_.push_back(line->substr(8));
  return requests_;
}

}  // namespace quillmere::testing
