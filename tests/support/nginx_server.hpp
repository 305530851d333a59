#pragma once
// nginx from Debian as a well-behaved package server: HTTPS on a free loopback port with the
// test authority's certificate, serving a folder (Range and 206 included). Extra directives
// (`location = /a { return 302 https://...; }`) go inside the server block.
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/child_process.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere::testing {

class NginxServer {
 public:
  explicit NginxServer(const std::filesystem::path& root, const std::string& server_directives = "");
  int port() const { return port_; }
  // curl's --connect-to rule that sends `host`:443 to this server.
  std::string connect_to(const std::string& host) const;
  // One "URI RANGE STATUS" line per request ("-" for no Range).
  std::string access_log() const;

 private:
  TempFolder folder_;
  std::unique_ptr<ChildProcess> process_;
  int port_ = 0;
};

// A loopback port that accepts connections and never answers: a server that never responds.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A port on 127.0.0.1 that nothing listens on right now.
int free_loopback_port();

}  // namespace quillmere::testing
