#pragma once
// A URL's host: a domain, an IPv4 or IPv6 address, an opaque host or the empty host.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quillmere {

struct Domain {
  std::string name;  // ASCII, lower case
  bool operator==(const Domain&) const = default;
};
struct IPv4Address {
  uint32_t value = 0;
  bool operator==(const IPv4Address&) const = default;
};
struct IPv6Address {
  std::array<uint16_t, 8> pieces{};
  bool operator==(const IPv6Address&) const = default;
};
struct OpaqueHost {
  std::string text;  // already percent-encoded
  bool operator==(const OpaqueHost&) const = default;
};
struct EmptyHost {
  bool operator==(const EmptyHost&) const = default;
};

using Host = std::variant<Domain, IPv4Address, IPv6Address, OpaqueHost, EmptyHost>;

// The host parser; `input` is the parser's buffer (UTF-8).
std::optional<Host> parse_host(std::string_view input, bool is_opaque = false);

std::string serialize_host(const Host& host);

}  // namespace quillmere
