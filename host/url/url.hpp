#pragma once
// A URL record as the WHATWG URL Standard defines it, with the URL API's getters.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/url/host.hpp"

namespace quillmere {

class Url {
 public:
  // WHATWG URL API getters, serialised exactly as the standard's URL class does.
  std::string href() const;
  std::string origin() const;
  std::string protocol() const;
  std::string username() const { return username_; }
  std::string password() const { return password_; }
  std::string host() const;
  std::string hostname() const;
  std::string port() const;
  std::string pathname() const;
  std::string search() const;
  std::string hash() const;

  const std::string& scheme() const { return scheme_; }
  std::optional<uint16_t> port_number() const { return port_; }
  std::optional<uint16_t> port_or_default() const;
  bool is_special() const;
  bool has_credentials() const { return !username_.empty() || !password_.empty(); }

  // The record's host, when it has one.
  const std::optional<Host>& host_record() const { return host_; }
  bool has_opaque_path() const { return has_opaque_path_; }
  // The serializer with the exclude-fragment flag.
  std::string serialize(bool exclude_fragment = false) const;

 private:
  friend class UrlParser;

  void append_port(std::string& output) const;  // ":" and the port, when there is one

  std::string scheme_;
  std::string username_;
  std::string password_;
  std::optional<Host> host_;
  std::optional<uint16_t> port_;
  // A URL has either an opaque path (one string) or a list of path segments.
  bool has_opaque_path_ = false;
  std::string opaque_path_;
  std::vector<std::string> path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

// Parses input against an optional base (the basic URL parser, no state override).
// Returns std::nullopt on failure.
std::optional<Url> parse_url(std::string_view input, const Url* base = nullptr);

// The domain-to-ASCII step used by the host parser (UTS #46 processing with the options
// the URL Standard sets).
std::optional<std::string> domain_to_ascii(std::string_view domain, bool be_strict = false);

// URL Standard #default-port; none for "file" and non-special schemes.
std::optional<uint16_t> default_port_for_scheme(std::string_view scheme);
bool is_special_scheme(std::string_view scheme);

}  // namespace quillmere
