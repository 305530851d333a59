#include "host/url/punycode.hpp"

#include <cstdint>

namespace quillmere {

namespace {

constexpr uint32_t base = 36, t_min = 1, t_max = 26, skew = 38, damp = 700;
constexpr uint32_t initial_bias = 72, initial_n = 128;
constexpr uint32_t max_value = UINT32_MAX;

uint32_t adapt(uint32_t delta, uint32_t num_points, bool first_time) {
  delta = first_time ? delta / damp : delta / 2;
  delta += delta / num_points;
  uint32_t k = 0;
  while (delta > ((base - t_min) * t_max) / 2) {
    delta /= base - t_min;
    k += base;
  }
  return k + (base - t_min + 1) * delta / (delta + skew);
}

char encode_digit(uint32_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26)); }

std::optional<uint32_t> decode_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0' + 26;
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  return std::nullopt;
}

uint32_t threshold(uint32_t k, uint32_t bias) {
  if (k <= bias) return t_min;
  if (k >= bias + t_max) return t_max;
  return k - bias;
}

}  // namespace

std::optional<std::string> punycode_encode(std::u32string_view input) {
  std::string output;
  for (char32_t c : input) {
    if (c < 0x80) output.push_back(static_cast<char>(c));
  }
  uint32_t handled = static_cast<uint32_t>(output.size());
  const uint32_t basic_count = handled;
  if (basic_count > 0) output.push_back('-');
  uint32_t n = initial_n, delta = 0, bias = initial_bias;
  while (handled < input.size()) {
    uint32_t m = max_value;
    for (char32_t c : input) {
      if (c >= n && c < m) m = c;
    }
    if (m - n > (max_value - delta) / (handled + 1)) return std::nullopt;
    delta += (m - n) * (handled + 1);
    n = m;
    for (char32_t c : input) {
      if (c < n && ++delta == 0) return std::nullopt;
      if (c == n) {
        uint32_t q = delta;
        for (uint32_t k = base;; k += base) {
          uint32_t t = threshold(k, bias);
          if (q < t) break;
          output.push_back(encode_digit(t + (q - t) % (base - t)));
          q = (q - t) / (base - t);
        }
        output.push_back(encode_digit(q));
        bias = adapt(delta, handled + 1, handled == basic_count);
        delta = 0;
        ++handled;
      }
    }
    ++delta;
    ++n;
  }
  return output;
}

std::optional<std::u32string> punycode_decode(std::string_view input) {
  std::u32string output;
  std::size_t basic_end = input.rfind('-');
  std::size_t position = 0;
  if (basic_end != std::string_view::npos) {
    for (std::size_t i = 0; i < basic_end; ++i) {
      auto c = static_cast<unsigned char>(input[i]);
      if (c >= 0x80) return std::nullopt;
      output.push_back(c);
    }
    position = basic_end + 1;
  }
  uint32_t n = initial_n, i = 0, bias = initial_bias;
  while (position < input.size()) {
    uint32_t old_i = i, w = 1;
    for (uint32_t k = base;; k += base) {
      if (position >= input.size()) return std::nullopt;
      auto digit = decode_digit(input[position++]);
      if (!digit) return std::nullopt;
      if (*digit > (max_value - i) / w) return std::nullopt;
      i += *digit * w;
      uint32_t t = threshold(k, bias);
      if (*digit < t) break;
      if (w > max_value / (base - t)) return std::nullopt;
      w *= base - t;
    }
    uint32_t length = static_cast<uint32_t>(output.size()) + 1;
    bias = adapt(i - old_i, length, old_i == 0);
    if (i / length > max_value - n) return std::nullopt;
    n += i / length;
    i %= length;
    if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF) || n < 0x80) return std::nullopt;
    output.insert(output.begin() + i, n);
    ++i;
  }
  return output;
}

}  // namespace quillmere
