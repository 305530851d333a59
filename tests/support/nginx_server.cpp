/*
 * Runs nginx as a child process serving a folder over HTTPS on a loopback port with the shared
 * test authority's server certificate. Free ports are found with throw-away sockets. The
 * constructor picks a port, writes a configuration that keeps every file nginx writes inside its
 * own temporary folder, starts nginx and polls until the port accepts connections; if nginx exits
 * first, it tries again with a new port, up to five times. SilentListener binds and listens but
 * never accepts or answers.
 */
#include "tests/support/nginx_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "tests/support/file_helpers.hpp"
#include "tests/support/test_authority.hpp"

namespace quillmere::testing {

namespace {
sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

bool accepts_connections(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  auto address = loopback(port);
  // A failed connect just means nothing listens on the port yet.
  bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return ok;
}
}  // namespace

int free_loopback_port() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 asks the system for any free port, and getsockname then reports which one was chosen.
  auto address = loopback(0);
  socklen_t length = sizeof address;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(s);
    throw std::runtime_error("no free port");
  }
  // The socket is closed before the port is returned, so another program can take the port before
  // the caller binds it.
  close(s);
  return ntohs(address.sin_port);
}

SilentListener::SilentListener() {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  auto address = loopback(0);
  socklen_t length = sizeof address;
  // With a backlog of 64, the system completes connections that are never accepted, so clients
  // connect and then wait for a reply that never comes.
  if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 64) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot listen");
  port_ = ntohs(address.sin_port);
}

SilentListener::~SilentListener() { close(fd_); }

NginxServer::NginxServer(const std::filesystem::path& root, const std::string& server_directives) {
  const auto& authority = test_authority();
  std::string dir = folder_.path().string();
  for (int attempt = 0; attempt < 5; ++attempt) {
    port_ = free_loopback_port();
    // daemon off and master_process off keep nginx in the foreground as one process. The pid file,
    // logs and temp paths all sit in this folder. Each request is logged as "$uri $http_range
    // $status".
    write_text(folder_ / "nginx.conf",
               "daemon off;\nmaster_process off;\nworker_processes 1;\npid " + dir + "/nginx.pid;\n"
               "error_log " + dir + "/error.log;\n"
               "events { worker_connections 256; }\n"
               "http {\n  log_format ranges '$uri $http_range $status';\n"
               "  access_log " + dir + "/access.log ranges;\n  default_type application/octet-stream;\n"
               "  client_body_temp_path " + dir + "/body;\n  proxy_temp_path " + dir + "/proxy;\n"
               "  fastcgi_temp_path " + dir + "/fastcgi;\n  uwsgi_temp_path " + dir + "/uwsgi;\n"
               "  scgi_temp_path " + dir + "/scgi;\n"
               "  server {\n    listen 127.0.0.1:" + std::to_string(port_) + " ssl;\n"
               "    ssl_certificate " + authority.server_cert.string() + ";\n"
               "    ssl_certificate_key " + authority.server_key.string() + ";\n"
               "    root " + root.string() + ";\n" + server_directives + "\n  }\n}\n");
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"nginx", "-p", dir, "-c", dir + "/nginx.conf", "-e", dir + "/error.log"});
    // Up to 200 polls, each waiting about 10 ms for an exit, before this port is given up.
    for (int i = 0; i < 200; ++i) {
      if (accepts_connections(port_)) return;
      if (process_->wait(std::chrono::milliseconds(10))) break;  // it exited: the port was taken
    }
    // This attempt's process is dropped before the next port is tried.
    process_.reset();
  }
  // The error log of the last attempt is added to the message.
  throw std::runtime_error("nginx did not start: " + read_text(folder_ / "error.log"));
}

std::string NginxServer::access_log() const { return read_text(folder_ / "access.log"); }

std::string NginxServer::connect_to(const std::string& host) const {
  return host + ":443:127.0.0.1:" + std::to_string(port_);
}

}  // namespace quillmere::testing
