/*
 * Turns a parsed Host back into text. serialize_host dispatches on the variant's alternative: IPv4
 * becomes four dotted decimal bytes, and IPv6 becomes lower-case hex pieces in brackets with the
 * first longest zero run collapsed. Domains and opaque hosts are returned as stored, and the empty
 * host becomes "".
 */
#include <charconv>
#include <optional>

#include "host/url/host.hpp"

namespace quillmere {

namespace {

// URL Standard #concept-ipv4-serializer
std::string serialize_ipv4(IPv4Address address) {
  uint32_t n = address.value;
  std::string output;
  // Works from the high byte down: 0xC0A80001 gives 192, 168, 0 and 1.
  for (int shift = 24; shift >= 0; shift -= 8) {
    output += std::to_string((n >> shift) & 0xFF);
    if (shift > 0) output.push_back('.');
  }
  return output;
}

// URL Standard #concept-ipv6-serializer
std::string serialize_ipv6(const IPv6Address& address) {
  const auto& pieces = address.pieces;
  // 2. Let compress be the index of the first longest run of two or more 0 pieces, if any.
  std::optional<std::size_t> compress;
  // Starting at 1 means a single zero piece is never compressed. The strict > keeps the earliest
  // of several equal-length runs.
  std::size_t longest = 1;
  for (std::size_t i = 0; i < 8;) {
    if (pieces[i] != 0) {
      ++i;
      continue;
    }
    std::size_t run_end = i;
    while (run_end < 8 && pieces[run_end] == 0) ++run_end;
    if (run_end - i > longest) {
      longest = run_end - i;
      compress = i;
    }
    i = run_end;
  }
  std::string output;
  bool ignore0 = false;
  for (std::size_t piece_index = 0; piece_index < 8; ++piece_index) {
    if (ignore0 && pieces[piece_index] == 0) continue;
    ignore0 = false;
    // At index 0 no separator has been written yet, so "::" is needed; elsewhere the previous
    // piece already added one ':'. For example, 1:0:0:0:0:0:0:0 gives "1:" + ":" and then skips
    // the remaining zeros.
    if (compress == piece_index) {
      output += piece_index == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    char hex[4];
    // Four chars suffice, since a 16-bit piece has at most four hex digits and to_chars writes no
    // leading zeros.
    auto end = std::to_chars(hex, hex + sizeof hex, pieces[piece_index], 16).ptr;
    output.append(hex, end);
    if (piece_index != 7) output.push_back(':');
  }
  return output;
}

}  // namespace

// URL Standard #concept-host-serializer
std::string serialize_host(const Host& host) {
  if (auto* ipv4 = std::get_if<IPv4Address>(&host)) return serialize_ipv4(*ipv4);
  if (auto* ipv6 = std::get_if<IPv6Address>(&host)) {
    std::string output(1, '[');
    output += serialize_ipv6(*ipv6);
    output.push_back(']');
    return output;
  }
  if (auto* domain = std::get_if<Domain>(&host)) return domain->name;
  if (auto* opaque = std::get_if<OpaqueHost>(&host)) return opaque->text;
  return "";
}

}  // namespace quillmere
