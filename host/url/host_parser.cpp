#include <algorithm>
#include <optional>
#include <vector>

#include "host/url/code_points.hpp"
#include "host/url/host.hpp"
#include "host/url/host_code_points.hpp"
#include "host/url/url.hpp"
#include "host/url/percent_encoding.hpp"

namespace quillmere {

namespace {

std::vector<std::string_view> split_on_dots(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = input.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(input.substr(start));
      return parts;
    }
    parts.push_back(input.substr(start, dot - start));
    start = dot + 1;
  }
}

struct IPv4Number {
  uint64_t value;  // saturates: anything above 2^32 fails the later range checks anyway
  bool validation_error;
};

// URL Standard #ipv4-number-parser
std::optional<IPv4Number> parse_ipv4_number(std::string_view input) {
  // 1. If input is the empty string, then return failure.
  if (input.empty()) return std::nullopt;
  // 2. Let validationError be false.
  bool validation_error = false;
  // 3. Let R be 10.
  unsigned radix = 10;
  // 4. "0x" or "0X": hexadecimal.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    validation_error = true;
    input.remove_prefix(2);
    radix = 16;
  }
  // 5. A leading "0": octal.
  else if (input.size() >= 2 && input[0] == '0') {
    validation_error = true;
    input.remove_prefix(1);
    radix = 8;
  }
  // 6. If input is the empty string, then return (0, true).
  if (input.empty()) return IPv4Number{0, true};
  // 7. If input contains a code point that is not a radix-R digit, then return failure.
  // 8. Let output be the mathematical integer value that is represented by input in radix-R.
  uint64_t output = 0;
  constexpr uint64_t saturated = uint64_t{1} << 40;
  for (char c : input) {
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (radix == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (radix == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    if (digit >= radix) return std::nullopt;
    output = std::min(output * radix + digit, saturated);
  }
  // 9. Return (output, validationError).
  return IPv4Number{output, validation_error};
}

// URL Standard #ends-in-a-number-checker
bool ends_in_a_number(std::string_view input) {
  // 1. Let parts be the result of strictly splitting input on U+002E (.).
  auto parts = split_on_dots(input);
  // 2. If the last item in parts is the empty string: if parts's size is 1, return false;
  //    otherwise remove the last item.
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  // 3. Let last be the last item in parts.
  std::string_view last = parts.back();
  // 4. If last is non-empty and contains only ASCII digits, then return true.
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  // 5. If parsing last as an IPv4 number does not return failure, then return true.
  return parse_ipv4_number(last).has_value();
}

// URL Standard #concept-ipv4-parser
std::optional<IPv4Address> parse_ipv4(std::string_view input) {
  // 1. Let parts be the result of strictly splitting input on U+002E (.).
  auto parts = split_on_dots(input);
  // 2. If the last item in parts is the empty string: validation error; if parts's size is
  //    greater than 1, remove the last item.
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  // 3. If parts's size is greater than 4, validation error, return failure.
  if (parts.size() > 4) return std::nullopt;
  // 4-5. Parse each part as an IPv4 number.
  std::vector<uint64_t> numbers;
  for (auto part : parts) {
    auto result = parse_ipv4_number(part);
    if (!result) return std::nullopt;
    numbers.push_back(result->value);
  }
  // 6-7. Any item but the last greater than 255: failure.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // 8. If the last item is greater than or equal to 256^(5 − numbers's size), failure.
  if (numbers.back() >= (uint64_t{1} << (8 * (5 - numbers.size())))) return std::nullopt;
  // 9. Let ipv4 be the last item in numbers.
  uint64_t ipv4 = numbers.back();
  // 10-11. Add each other number times 256^(3 − counter).
  for (std::size_t counter = 0; counter + 1 < numbers.size(); ++counter) {
    ipv4 += numbers[counter] << (8 * (3 - counter));
  }
  // 12. Return ipv4.
  return IPv4Address{static_cast<uint32_t>(ipv4)};
}

// URL Standard #concept-ipv6-parser
std::optional<IPv6Address> parse_ipv6(std::string_view input) {
  // 1. Let address be a new IPv6 address whose IPv6 pieces are all 0.
  IPv6Address address;
  auto& pieces = address.pieces;
  // 2-3. Let pieceIndex be 0 and compress be null.
  std::size_t piece_index = 0;
  std::optional<std::size_t> compress;
  // 4. Let pointer be a pointer for input.
  std::size_t pointer = 0;
  auto c = [&]() -> char32_t { return pointer < input.size() ? static_cast<unsigned char>(input[pointer]) : 0xFFFFFFFF; };
  auto at_end = [&] { return pointer >= input.size(); };
  auto hex_value = [](char32_t h) -> uint16_t {
    if (h <= '9') return static_cast<uint16_t>(h - '0');
    return static_cast<uint16_t>(ascii_lowercase(h) - 'a' + 10);
  };
  // 5. If c is U+003A (:), then:
  if (c() == ':') {
    // 5.1. If remaining does not start with U+003A (:), validation error, return failure.
    if (pointer + 1 >= input.size() || input[pointer + 1] != ':') return std::nullopt;
    // 5.2-5.3. Increase pointer by 2, increase pieceIndex by 1 and set compress to it.
    pointer += 2;
    ++piece_index;
    compress = piece_index;
  }
  // 6. While c is not the EOF code point:
  while (!at_end()) {
    // 6.1. If pieceIndex is 8, validation error, return failure.
    if (piece_index == 8) return std::nullopt;
    // 6.2. If c is U+003A (:), then:
    if (c() == ':') {
      // 6.2.1. If compress is non-null, validation error, return failure.
      if (compress) return std::nullopt;
      // 6.2.2. Increase pointer and pieceIndex by 1, set compress to pieceIndex, and continue.
      ++pointer;
      ++piece_index;
      compress = piece_index;
      continue;
    }
    // 6.3. Let value and length be 0.
    uint16_t value = 0;
    int length = 0;
    // 6.4. While length is less than 4 and c is an ASCII hex digit, ...
    while (length < 4 && is_ascii_hex_digit(c())) {
      value = static_cast<uint16_t>(value * 0x10 + hex_value(c()));
      ++pointer;
      ++length;
    }
    // 6.5. If c is U+002E (.), then:
    if (c() == '.') {
      // 6.5.1. If length is 0, validation error, return failure.
      if (length == 0) return std::nullopt;
      // 6.5.2. Decrease pointer by length.
      pointer -= static_cast<std::size_t>(length);
      // 6.5.3. If pieceIndex is greater than 6, validation error, return failure.
      if (piece_index > 6) return std::nullopt;
      // 6.5.4. Let numbersSeen be 0.
      int numbers_seen = 0;
      // 6.5.5. While c is not the EOF code point:
      while (!at_end()) {
        // 6.5.5.1. Let ipv4Piece be null.
        std::optional<uint16_t> ipv4_piece;
        // 6.5.5.2. If numbersSeen is greater than 0, then a "." must follow, below 4 numbers.
        if (numbers_seen > 0) {
          if (c() == '.' && numbers_seen < 4) {
            ++pointer;
          } else {
            return std::nullopt;
          }
        }
        // 6.5.5.3. If c is not an ASCII digit, validation error, return failure.
        if (!is_ascii_digit(c())) return std::nullopt;
        // 6.5.5.4. While c is an ASCII digit:
        while (is_ascii_digit(c())) {
          auto number = static_cast<uint16_t>(c() - '0');
          if (!ipv4_piece) {
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            return std::nullopt;
          } else {
            ipv4_piece = static_cast<uint16_t>(*ipv4_piece * 10 + number);
          }
          if (*ipv4_piece > 255) return std::nullopt;
          ++pointer;
        }
        // 6.5.5.5. Set address[pieceIndex] to address[pieceIndex] × 0x100 + ipv4Piece.
        pieces[piece_index] = static_cast<uint16_t>(pieces[piece_index] * 0x100 + *ipv4_piece);
        // 6.5.5.6-7. Increase numbersSeen; after 2 and 4 numbers move to the next piece.
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      // 6.5.6. If numbersSeen is not 4, validation error, return failure.
      if (numbers_seen != 4) return std::nullopt;
      // 6.5.7. Break.
      break;
    }
    // 6.6. Otherwise, if c is U+003A (:): increase pointer; EOF here is a failure.
    else if (c() == ':') {
      ++pointer;
      if (at_end()) return std::nullopt;
    }
    // 6.7. Otherwise, if c is not the EOF code point, validation error, return failure.
    else if (!at_end()) {
      return std::nullopt;
    }
    // 6.8. Set address[pieceIndex] to value and increase pieceIndex by 1.
    pieces[piece_index] = value;
    ++piece_index;
  }
  // 7. If compress is non-null, move the pieces after it to the end.
  if (compress) {
    std::size_t swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(pieces[piece_index], pieces[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  }
  // 8. Otherwise, if compress is null and pieceIndex is not 8, validation error, return failure.
  else if (piece_index != 8) {
    return std::nullopt;
  }
  // 9. Return address.
  return address;
}

// URL Standard #concept-opaque-host-parser
std::optional<OpaqueHost> parse_opaque_host(std::string_view input) {
  // 1. If input contains a forbidden host code point, validation error, return failure.
  for (char c : input) {
    if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) return std::nullopt;
  }
  // 2-3. Non-URL code points and stray "%" are validation errors only.
  // 4. Return the result of running UTF-8 percent-encode on input using the C0 control
  //    percent-encode set.
  std::string out;
  for (char32_t c : decode_utf8(input)) append_percent_encoded(out, c, PercentEncodeSet::c0_control);
  return OpaqueHost{std::move(out)};
}

}  // namespace

// URL Standard #concept-host-parser
std::optional<Host> parse_host(std::string_view input, bool is_opaque) {
  // 1. If input starts with U+005B ([), then:
  if (!input.empty() && input.front() == '[') {
    // 1.1. If input does not end with U+005D (]), IPv6-unclosed validation error, return failure.
    if (input.size() < 2 || input.back() != ']') return std::nullopt;
    // 1.2. Return the result of IPv6 parsing input with its leading "[" and trailing "]" removed.
    auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::nullopt;
    return Host{*address};
  }
  // 2. If isOpaque is true, then return the result of opaque-host parsing input.
  if (is_opaque) {
    auto host = parse_opaque_host(input);
    if (!host) return std::nullopt;
    if (host->text.empty()) return Host{EmptyHost{}};  // "" is the empty host, not an opaque one
    return Host{std::move(*host)};
  }
  // 3. Assert: input is not the empty string.
  // 4. Let domain be the result of running UTF-8 decode without BOM on the percent-decoding
  //    of input.
  std::string domain = encode_utf8(decode_utf8(percent_decode(input)));
  // 5. Let asciiDomain be the result of running domain to ASCII with domain and false.
  // 6. If asciiDomain is failure, then return failure.
  auto ascii_domain = domain_to_ascii(domain, false);
  if (!ascii_domain) return std::nullopt;
  // 7. If asciiDomain ends in a number, then return the result of IPv4 parsing asciiDomain.
  if (ends_in_a_number(*ascii_domain)) {
    auto address = parse_ipv4(*ascii_domain);
    if (!address) return std::nullopt;
    return Host{*address};
  }
  // 8. Return asciiDomain.
  return Host{Domain{std::move(*ascii_domain)}};
}

}  // namespace quillmere
