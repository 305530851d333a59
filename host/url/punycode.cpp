#include "host/url/punycode.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace quillmere {

namespace {

constexpr uint32_t base = 36, t_min = 1, t_max = 26, skew = 38, damp = 700;
constexpr uint32_t initial_bias = 72, initial_n = 128;
constexpr uint64_t max_value = UINT32_MAX;

uint32_t adapt(uint64_t delta_in, uint64_t num_points, bool first_time) {
  uint64_t delta = first_time ? delta_in / damp : delta_in / 2;
  delta += delta / num_points;
  uint32_t k = 0;
  while (delta > ((base - t_min) * t_max) / 2) {
    delta /= base - t_min;
    k += base;
  }
  return static_cast<uint32_t>(k + (base - t_min + 1) * delta / (delta + skew));
}

char encode_digit(uint64_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26)); }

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

// Counts marked positions (a Fenwick tree). The textbook Punycode loops rescan the whole
// label for every code point, which takes minutes on a label a web page can hand us.
class PositionCounter {
 public:
  explicit PositionCounter(std::size_t size) : tree_(size + 1, 0) {}
  void mark(std::size_t position) {
    for (std::size_t i = position + 1; i < tree_.size(); i += i & (~i + 1)) ++tree_[i];
  }
  void unmark(std::size_t position) {
    for (std::size_t i = position + 1; i < tree_.size(); i += i & (~i + 1)) --tree_[i];
  }
  // Marked positions in [0, end).
  uint64_t count_before(std::size_t end) const {
    uint64_t sum = 0;
    for (std::size_t i = end; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
  }
  // The position of the marked position with the given 0-based rank.
  std::size_t find_by_rank(uint64_t rank) const {
    std::size_t position = 0;
    std::size_t step = 1;
    while (step * 2 < tree_.size()) step *= 2;
    for (; step > 0; step /= 2) {
      if (position + step < tree_.size() && tree_[position + step] <= rank) {
        position += step;
        rank -= tree_[position];
      }
    }
    return position;
  }

 private:
  std::vector<uint32_t> tree_;
};

void append_variable_length_integer(std::string& output, uint64_t q, uint32_t bias) {
  for (uint32_t k = base;; k += base) {
    uint32_t t = threshold(k, bias);
    if (q < t) break;
    output.push_back(encode_digit(t + (q - t) % (base - t)));
    q = (q - t) / (base - t);
  }
  output.push_back(encode_digit(q));
}

}  // namespace

// RFC 3492 section 6.3. Equivalent to its loop: for each code point value m in ascending
// order, delta counts the smaller code points passed over between successive insertions.
std::optional<std::string> punycode_encode(std::u32string_view input) {
  std::string output;
  PositionCounter smaller(input.size());
  std::vector<std::pair<char32_t, std::size_t>> non_basic;
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] < 0x80) {
      output.push_back(static_cast<char>(input[i]));
      smaller.mark(i);
    } else {
      non_basic.emplace_back(input[i], i);
    }
  }
  std::sort(non_basic.begin(), non_basic.end());
  const uint64_t basic_count = output.size();
  uint64_t handled = basic_count;
  if (basic_count > 0) output.push_back('-');
  uint64_t n = initial_n, delta = 0;
  uint32_t bias = initial_bias;
  for (std::size_t next = 0; next < non_basic.size();) {
    const char32_t m = non_basic[next].first;
    delta += (m - n) * (handled + 1);
    n = m;
    std::size_t count_from = 0;
    std::size_t group_end = next;
    for (; group_end < non_basic.size() && non_basic[group_end].first == m; ++group_end) {
      std::size_t position = non_basic[group_end].second;
      delta += smaller.count_before(position) - smaller.count_before(count_from);
      if (delta > max_value) return std::nullopt;
      append_variable_length_integer(output, delta, bias);
      bias = adapt(delta, handled + 1, handled == basic_count);
      delta = 0;
      ++handled;
      count_from = position + 1;
    }
    delta += smaller.count_before(input.size()) - smaller.count_before(count_from) + 1;
    n = m + 1;
    for (std::size_t i = next; i < group_end; ++i) smaller.mark(non_basic[i].second);
    next = group_end;
  }
  return output;
}

// RFC 3492 section 6.2. The insertions are replayed backwards to find each code point's
// final place, instead of inserting into the middle of a growing string.
std::optional<std::u32string> punycode_decode(std::string_view input) {
  std::u32string basic;
  std::size_t basic_end = input.rfind('-');
  std::size_t position = 0;
  if (basic_end != std::string_view::npos) {
    for (std::size_t i = 0; i < basic_end; ++i) {
      auto c = static_cast<unsigned char>(input[i]);
      if (c >= 0x80) return std::nullopt;
      basic.push_back(c);
    }
    position = basic_end + 1;
  }
  struct Insertion {
    char32_t code_point;
    uint64_t index;  // where it went in the string of that moment
  };
  std::vector<Insertion> insertions;
  uint64_t n = initial_n, i = 0;
  uint32_t bias = initial_bias;
  uint64_t length = basic.size();
  while (position < input.size()) {
    uint64_t old_i = i, w = 1;
    for (uint32_t k = base;; k += base) {
      if (position >= input.size()) return std::nullopt;
      auto digit = decode_digit(input[position++]);
      if (!digit) return std::nullopt;
      i += *digit * w;
      if (i > max_value) return std::nullopt;
      uint32_t t = threshold(k, bias);
      if (*digit < t) break;
      w *= base - t;
      if (w > max_value) return std::nullopt;
    }
    ++length;
    bias = adapt(i - old_i, length, old_i == 0);
    n += i / length;
    if (n > 0x10FFFF) return std::nullopt;
    i %= length;
    if ((n >= 0xD800 && n <= 0xDFFF) || n < 0x80) return std::nullopt;
    insertions.push_back({static_cast<char32_t>(n), i});
    ++i;
  }
  // Every slot starts free; the last insertion's index counts free slots of the final
  // string, the one before it those left free, and so on. Basic code points fill the rest.
  std::u32string output(length, U'\0');
  PositionCounter free_slots(length);
  for (std::size_t slot = 0; slot < length; ++slot) free_slots.mark(slot);
  for (auto it = insertions.rbegin(); it != insertions.rend(); ++it) {
    std::size_t slot = free_slots.find_by_rank(it->index);
    output[slot] = it->code_point;
    free_slots.unmark(slot);
  }
  std::size_t next_basic = 0;
  for (std::size_t slot = 0; slot < length; ++slot) {
    if (free_slots.count_before(slot + 1) - free_slots.count_before(slot) == 1) {
      output[slot] = basic[next_basic++];
    }
  }
  return output;
}

}  // namespace quillmere
