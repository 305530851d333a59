#pragma once
// Starts tests/support/forward-proxy.mjs and collects the tunnels it opened.
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere::testing {

class ForwardProxy {
 public:
  // `sign_in` "basic" refuses every tunnel with a Basic-only 407; `pac` is served as /proxy.pac.
  explicit ForwardProxy(const std::string& sign_in = "", const std::string& pac = "");
  int port() const { return port_; }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The CONNECT targets seen so far, in order.
  std::vector<std::string> tunnels();
  // The GET paths seen so far (the PAC file's fetches).
  std::vector<std::string> gets();

 private:
  void read();
  TempFolder folder_;
  std::unique_ptr<ChildProcess> process_;
  int port_ = 0;
  std::vector<std::string> tunnels_;
  std::vector<std::string> gets_;
};

}  // namespace quillmere::testing
