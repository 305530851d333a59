/*
 * Answers Unicode property queries for a code point by binary search over sorted range tables, and
 * implements NFC normalization on top of them. Each property look-up takes the range whose start
 * is the greatest one not above the code point, and values above 0x10FFFF get a fixed default
 * without touching the tables. normalize_nfc runs three passes in order: it decomposes every code
 * point, sorts each run of combining marks by class, then composes marks back onto the preceding
 * starter through compose_pair.
 */
#include "host/url/unicode_properties.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace quillmere {

namespace tables = unicode_tables;

template <typename Range>
static const Range& range_containing(const Range* ranges, std::size_t count, char32_t c) {
  // Ranges are sorted by start and cover every code point from 0.
  const Range* end = ranges + count;
  // upper_bound returns the first range starting after c, so the one before it contains c; because
  // the first range starts at 0, after - 1 never goes before the array. Example: starts 0, 0x41,
  // 0x5B and c = 0x45 give the 0x41 range.
  const Range* after = std::upper_bound(
      ranges, end, c, [](char32_t value, const Range& range) { return value < range.start; });
  return *(after - 1);
}

IdnaMapping idna_mapping(char32_t c) {
  if (c > 0x10FFFF) return {tables::IdnaStatus::disallowed, {}};
  const auto& range = range_containing(tables::idna_ranges, tables::idna_range_count, c);
  return {range.status,
          std::u32string_view(tables::idna_mapping_data + range.mapping_offset,
                              range.mapping_length)};
}

uint8_t canonical_combining_class(char32_t c) {
  if (c > 0x10FFFF) return 0;
  return range_containing(tables::combining_class_ranges, tables::combining_class_range_count, c)
      .value;
}

tables::BidiClass bidi_class(char32_t c) {
  if (c > 0x10FFFF) return tables::BidiClass::L;
  return static_cast<tables::BidiClass>(
      range_containing(tables::bidi_class_ranges, tables::bidi_class_range_count, c).value);
}

tables::JoiningType joining_type(char32_t c) {
  if (c > 0x10FFFF) return tables::JoiningType::none;
  return static_cast<tables::JoiningType>(
      range_containing(tables::joining_type_ranges, tables::joining_type_range_count, c).value);
}

bool is_mark(char32_t c) {
  if (c > 0x10FFFF) return false;
  return range_containing(tables::mark_ranges, tables::mark_range_count, c).value != 0;
}

// Hangul syllables decompose and compose by arithmetic (Unicode chapter 3.12).
static constexpr char32_t hangul_s_base = 0xAC00, hangul_l_base = 0x1100,
                          hangul_v_base = 0x1161, hangul_t_base = 0x11A7;
static constexpr char32_t hangul_l_count = 19, hangul_v_count = 21, hangul_t_count = 28;
static constexpr char32_t hangul_n_count = hangul_v_count * hangul_t_count;
static constexpr char32_t hangul_s_count = hangul_l_count * hangul_n_count;

static const tables::Decomposition* find_decomposition(char32_t c) {
  const auto* begin = tables::decompositions;
  const auto* end = begin + tables::decomposition_count;
  const auto* found = std::lower_bound(
      begin, end, c, [](const tables::Decomposition& d, char32_t value) { return d.code_point < value; });
  return found != end && found->code_point == c ? found : nullptr;
}

static void append_decomposed(std::u32string& out, char32_t c) {
  // Example: U+AC01 has index 1, giving L 0x1100, V 0x1161 + (1 % 588) / 28 = 0x1161, and T 0x11A7
  // + 1 = 0x11A8; a T index of 0 means the syllable has no trailing jamo.
  if (c >= hangul_s_base && c < hangul_s_base + hangul_s_count) {
    char32_t index = c - hangul_s_base;
    out.push_back(hangul_l_base + index / hangul_n_count);
    out.push_back(hangul_v_base + (index % hangul_n_count) / hangul_t_count);
    if (index % hangul_t_count != 0) out.push_back(hangul_t_base + index % hangul_t_count);
    return;
  }
  // Decompositions nest only a few levels deep; walk them with an explicit stack.
  char32_t stack[32];
  int depth = 0;
  stack[depth++] = c;
  while (depth > 0) {
    char32_t top = stack[--depth];
    const auto* d = find_decomposition(top);
    if (!d) {
      out.push_back(top);
      continue;
    }
    // The second part is pushed before the first, so the first is popped and expanded first and
    // output keeps left-to-right order.
    if (d->second != 0) stack[depth++] = d->second;
    stack[depth++] = d->first;
  }
}

static char32_t compose_pair(char32_t first, char32_t second) {
  if (first >= hangul_l_base && first < hangul_l_base + hangul_l_count && second >= hangul_v_base &&
      second < hangul_v_base + hangul_v_count) {
    // Example: 0x1100 with 0x1161 gives index 0, so 0xAC00.
    return hangul_s_base +
           ((first - hangul_l_base) * hangul_v_count + (second - hangul_v_base)) * hangul_t_count;
  }
  // Only an LV syllable (T index 0) takes a trailing jamo, and second must be strictly above
  // 0x11A7, which is not itself a trailing jamo.
  if (first >= hangul_s_base && first < hangul_s_base + hangul_s_count &&
      (first - hangul_s_base) % hangul_t_count == 0 && second > hangul_t_base &&
      second < hangul_t_base + hangul_t_count) {
    return first + (second - hangul_t_base);
  }
  // Built once, on the first call, from the table entries marked as composing, and sorted by
  // (first, second) so lower_bound can search it; the 0 in the probe sorts no later than any entry
  // with the same pair.
  static const std::vector<std::pair<std::pair<char32_t, char32_t>, char32_t>> pairs = [] {
    std::vector<std::pair<std::pair<char32_t, char32_t>, char32_t>> list;
    for (std::size_t i = 0; i < tables::decomposition_count; ++i) {
      const auto& d = tables::decompositions[i];
      if (d.composes) list.push_back({{d.first, d.second}, d.code_point});
    }
    std::sort(list.begin(), list.end());
    return list;
  }();
  auto it = std::lower_bound(pairs.begin(), pairs.end(),
                             std::pair<std::pair<char32_t, char32_t>, char32_t>{{first, second}, 0});
  if (it != pairs.end() && it->first.first == first && it->first.second == second) return it->second;
  // 0 tells the caller that the pair does not compose.
  return 0;
}

std::u32string normalize_nfc(std::u32string_view text) {
  // Canonical decomposition, then canonical ordering of combining marks.
  std::u32string decomposed;
  decomposed.reserve(text.size());
  for (char32_t c : text) append_decomposed(decomposed, c);
  for (std::size_t i = 0; i < decomposed.size();) {
    if (canonical_combining_class(decomposed[i]) == 0) {
      ++i;
      continue;
    }
    std::size_t run_end = i;
    while (run_end < decomposed.size() && canonical_combining_class(decomposed[run_end]) != 0) ++run_end;
    // Stable, so marks of equal class keep their relative order.
    std::stable_sort(decomposed.begin() + i, decomposed.begin() + run_end, [](char32_t a, char32_t b) {
      return canonical_combining_class(a) < canonical_combining_class(b);
    });
    i = run_end;
  }
  // Canonical composition.
  std::u32string out;
  out.reserve(decomposed.size());
  // Index in out of the last class-0 code point; npos until one has been seen, so leading marks
  // never compose.
  std::size_t starter = std::u32string::npos;
  uint8_t last_ccc = 0;
  for (char32_t c : decomposed) {
    uint8_t ccc = canonical_combining_class(c);
    if (starter != std::u32string::npos) {
      // A mark directly after the starter is never blocked; otherwise it is blocked when the last
      // appended code point has class 0 or a class not below its own. last_ccc is left unchanged
      // when a code point is absorbed into the starter.
      bool blocked = !out.empty() && out.size() - 1 != starter && (last_ccc == 0 || last_ccc >= ccc);
      if (!blocked) {
        if (char32_t composite = compose_pair(out[starter], c)) {
          out[starter] = composite;
          continue;
        }
      }
    }
    if (ccc == 0) starter = out.size();
    last_ccc = ccc;
    out.push_back(c);
  }
  return out;
}

}  // namespace quillmere
