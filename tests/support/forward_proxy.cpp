/*
 * Runs the forward-proxy script under node and turns what it prints into state a test can query.
 * The constructor waits for its first line, "listening PORT", and takes the port from it. Each
 * call to tunnels or gets then reads the waiting lines and sorts them into lists that are kept
 * across calls.
 */
#include "tests/support/forward_proxy.hpp"

#include <stdexcept>

#include "tests/support/file_helpers.hpp"

namespace quillmere::testing {

ForwardProxy::ForwardProxy(const std::string& sign_in, const std::string& pac) {
  std::vector<std::string> command{"node", std::string(QUILLMERE_SOURCE_DIR) + "/tests/support/forward-proxy.mjs"};
  if (!sign_in.empty()) command.insert(command.end(), {"--sign-in", sign_in});
  if (!pac.empty()) {
    // The PAC text goes into the temporary folder, and the script is given its path.
    write_text(folder_ / "proxy.pac", pac);
    command.insert(command.end(), {"--pac", (folder_ / "proxy.pac").string()});
  }
  process_ = std::make_unique<ChildProcess>(command);
  auto line = process_->read_line(std::chrono::seconds(20));
  if (!line || !line->starts_with("listening ")) throw std::runtime_error("the forward proxy did not start");
  // substr(10) skips the word "listening" and the space after it, so "listening 41234" gives
  // 41234.
  port_ = std::stoi(line->substr(10));
}

void ForwardProxy::read() {
  // Reading stops once 50 ms pass with no new line, so lines printed later show up on the next
  // call.
  while (auto line = process_->read_line(std::chrono::milliseconds(50))) {
    if (line->starts_with("connect ")) tunnels_.push_back(line->substr(8));
    else if (line->starts_with("get ")) gets_.push_back(line->substr(4));
  }
}

std::vector<std::string> ForwardProxy::tunnels() {
  read();
  return tunnels_;
}

std::vector<std::string> ForwardProxy::gets() {
  read();
  return gets_;
}

}  // namespace quillmere::testing
