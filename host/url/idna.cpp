#include "host/url/url.hpp"

#include <vector>

#include "host/url/code_points.hpp"
#include "host/url/host_code_points.hpp"
#include "host/url/punycode.hpp"
#include "host/url/unicode_properties.hpp"

namespace quillmere {

namespace {

using unicode_tables::BidiClass;
using unicode_tables::IdnaStatus;
using unicode_tables::JoiningType;

struct Uts46Options {
  bool use_std3_ascii_rules = false;
  bool verify_dns_length = false;
  bool check_hyphens = false;  // the URL Standard sets it to beStrict
  // The URL Standard also fixes CheckBidi=true, CheckJoiners=true and nontransitional
  // processing; those are not options here.
};

constexpr char32_t zero_width_non_joiner = 0x200C;
constexpr char32_t zero_width_joiner = 0x200D;
constexpr uint8_t virama_combining_class = 9;

std::vector<std::u32string> split_labels(const std::u32string& domain) {
  std::vector<std::u32string> labels(1);
  for (char32_t c : domain) {
    if (c == '.') {
      labels.emplace_back();
    } else {
      labels.back().push_back(c);
    }
  }
  return labels;
}

bool starts_with_ace_prefix(std::u32string_view label) {
  return label.size() >= 4 && ascii_lowercase(label[0]) == 'x' && ascii_lowercase(label[1]) == 'n' &&
         label[2] == '-' && label[3] == '-';
}

bool is_rtl_class(BidiClass c) { return c == BidiClass::R || c == BidiClass::AL || c == BidiClass::AN; }

// RFC 5893 section 2, checked on a label of a Bidi domain name.
bool satisfies_bidi_rule(std::u32string_view label) {
  if (label.empty()) return true;
  BidiClass first = bidi_class(label.front());
  // 1. The first character must be L, R or AL.
  if (first != BidiClass::L && first != BidiClass::R && first != BidiClass::AL) return false;
  // Trailing NSMs do not count for the end rules.
  std::size_t end = label.size();
  while (end > 0 && bidi_class(label[end - 1]) == BidiClass::NSM) --end;
  if (end == 0) return false;
  BidiClass last = bidi_class(label[end - 1]);
  if (first == BidiClass::R || first == BidiClass::AL) {
    // 2. Only R, AL, AN, EN, ES, CS, ET, ON, BN, NSM in an RTL label.
    bool has_en = false, has_an = false;
    for (char32_t c : label) {
      switch (bidi_class(c)) {
        case BidiClass::R: case BidiClass::AL: case BidiClass::ES: case BidiClass::CS:
        case BidiClass::ET: case BidiClass::ON: case BidiClass::BN: case BidiClass::NSM:
          break;
        case BidiClass::EN: has_en = true; break;
        case BidiClass::AN: has_an = true; break;
        default: return false;
      }
    }
    // 3. The end is R, AL, EN or AN, then any NSMs.
    if (last != BidiClass::R && last != BidiClass::AL && last != BidiClass::EN && last != BidiClass::AN)
      return false;
    // 4. EN and AN never together.
    return !(has_en && has_an);
  }
  // 5. Only L, EN, ES, CS, ET, ON, BN, NSM in an LTR label.
  for (char32_t c : label) {
    switch (bidi_class(c)) {
      case BidiClass::L: case BidiClass::EN: case BidiClass::ES: case BidiClass::CS:
      case BidiClass::ET: case BidiClass::ON: case BidiClass::BN: case BidiClass::NSM:
        break;
      default: return false;
    }
  }
  // 6. The end is L or EN, then any NSMs.
  return last == BidiClass::L || last == BidiClass::EN;
}

// RFC 5892 appendix A.1 and A.2 (CONTEXTJ).
bool satisfies_joiner_rules(std::u32string_view label) {
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] != zero_width_non_joiner && label[i] != zero_width_joiner) continue;
    if (i > 0 && canonical_combining_class(label[i - 1]) == virama_combining_class) continue;
    if (label[i] == zero_width_joiner) return false;
    // ZWNJ: (L|D) T* before it and T* (R|D) after it.
    bool joins_before = false;
    for (std::size_t j = i; j > 0; --j) {
      JoiningType type = joining_type(label[j - 1]);
      if (type == JoiningType::transparent) continue;
      joins_before = type == JoiningType::left || type == JoiningType::dual;
      break;
    }
    bool joins_after = false;
    for (std::size_t j = i + 1; j < label.size(); ++j) {
      JoiningType type = joining_type(label[j]);
      if (type == JoiningType::transparent) continue;
      joins_after = type == JoiningType::right || type == JoiningType::dual;
      break;
    }
    if (!joins_before || !joins_after) return false;
  }
  return true;
}

bool is_valid_status(IdnaStatus status, const Uts46Options& options) {
  switch (status) {
    case IdnaStatus::valid:
    case IdnaStatus::deviation:  // nontransitional processing keeps deviations
      return true;
    case IdnaStatus::disallowed_std3_valid:
      return !options.use_std3_ascii_rules;
    default:
      return false;
  }
}

// UTS #46 section 4.1, Validity Criteria.
bool is_valid_label(std::u32string_view label, const Uts46Options& options, bool is_bidi_domain) {
  // 1. The label must be in NFC.
  if (normalize_nfc(label) != label) return false;
  // 2. With CheckHyphens: no "--" in the third and fourth positions, no "-" at either end.
  if (options.check_hyphens) {
    if (label.size() >= 4 && label[2] == U'-' && label[3] == U'-') return false;
    if (!label.empty() && (label.front() == U'-' || label.back() == U'-')) return false;
  } else if (starts_with_ace_prefix(label)) {
    // 3. Without it, a label must not begin with "xn--".
    return false;
  }
  // 4. No FULL STOP.
  if (label.find(U'.') != std::u32string_view::npos) return false;
  // 5. No combining mark at the start.
  if (!label.empty() && is_mark(label.front())) return false;
  // 6. Every code point valid (or a deviation, kept by nontransitional processing).
  for (char32_t c : label) {
    if (!is_valid_status(idna_mapping(c).status, options)) return false;
  }
  // UseSTD3ASCIIRules (strict mode only): ASCII limited to letters, digits and hyphens. Older
  // mapping tables carried this as the disallowed_STD3 statuses instead.
  if (options.use_std3_ascii_rules) {
    for (char32_t c : label) {
      if (is_ascii(c) && !is_ascii_lower_alpha(c) && !is_ascii_digit(c) && c != '-') return false;
    }
  }
  // 7. CheckJoiners.
  if (!satisfies_joiner_rules(label)) return false;
  // 8. CheckBidi.
  if (is_bidi_domain && !satisfies_bidi_rule(label)) return false;
  return true;
}

// UTS #46 section 4, Processing, then section 4.2 ToASCII.
std::optional<std::string> uts46_to_ascii(std::u32string_view domain, const Uts46Options& options) {
  bool error = false;
  // 1. Map.
  std::u32string mapped;
  mapped.reserve(domain.size());
  for (char32_t c : domain) {
    IdnaMapping mapping = idna_mapping(c);
    switch (mapping.status) {
      case IdnaStatus::valid:
      case IdnaStatus::deviation:
        mapped.push_back(c);
        break;
      case IdnaStatus::ignored:
        break;
      case IdnaStatus::mapped:
        mapped.append(mapping.mapping);
        break;
      case IdnaStatus::disallowed_std3_valid:
        if (options.use_std3_ascii_rules) error = true;
        mapped.push_back(c);
        break;
      case IdnaStatus::disallowed_std3_mapped:
        if (options.use_std3_ascii_rules) {
          error = true;
          mapped.push_back(c);
        } else {
          mapped.append(mapping.mapping);
        }
        break;
      case IdnaStatus::disallowed:
        error = true;
        mapped.push_back(c);
        break;
    }
  }
  if (error) return std::nullopt;
  // 2. Normalize.
  std::u32string normalized = normalize_nfc(mapped);
  // 3. Break.
  std::vector<std::u32string> labels = split_labels(normalized);
  // 4. Convert/Validate.
  for (auto& label : labels) {
    if (starts_with_ace_prefix(label)) {
      std::u32string_view rest = std::u32string_view(label).substr(4);
      for (char32_t c : rest) {
        if (!is_ascii(c)) return std::nullopt;
      }
      auto decoded = punycode_decode(encode_utf8(rest));
      if (!decoded || decoded->empty()) return std::nullopt;
      bool all_ascii = true;
      for (char32_t c : *decoded) all_ascii = all_ascii && is_ascii(c);
      if (all_ascii) return std::nullopt;
      label = std::move(*decoded);
    }
  }
  bool is_bidi_domain = false;
  for (const auto& label : labels) {
    for (char32_t c : label) is_bidi_domain = is_bidi_domain || is_rtl_class(bidi_class(c));
  }
  for (const auto& label : labels) {
    if (!is_valid_label(label, options, is_bidi_domain)) return std::nullopt;
  }
  // ToASCII: non-ASCII labels become "xn--" and their Punycode.
  std::string result;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (i > 0) result.push_back('.');
    bool all_ascii = true;
    for (char32_t c : labels[i]) all_ascii = all_ascii && is_ascii(c);
    if (all_ascii) {
      result += encode_utf8(labels[i]);
      continue;
    }
    auto encoded = punycode_encode(labels[i]);
    if (!encoded) return std::nullopt;
    result += "xn--" + *encoded;
  }
  if (options.verify_dns_length) {
    std::string_view whole = result;
    if (!whole.empty() && whole.back() == '.') whole.remove_suffix(1);
    if (whole.empty() || whole.size() > 253) return std::nullopt;
    std::size_t start = 0;
    while (true) {
      std::size_t dot = whole.find('.', start);
      std::size_t length = (dot == std::string_view::npos ? whole.size() : dot) - start;
      if (length == 0 || length > 63) return std::nullopt;
      if (dot == std::string_view::npos) break;
      start = dot + 1;
    }
  }
  return result;
}

}  // namespace

// URL Standard #concept-domain-to-ascii
std::optional<std::string> domain_to_ascii(std::string_view domain, bool be_strict) {
  std::optional<std::string> result;
  if (!be_strict && is_ascii_string(domain)) {
    // ASCII names, "xn--" labels included, are only lower-cased: the web-platform-tests
    // expect "xn--a" and "xn--1ug.example" back unchanged rather than rejected.
    result = ascii_lowercase(domain);
  } else {
    result = uts46_to_ascii(decode_utf8(domain),
                            Uts46Options{.use_std3_ascii_rules = be_strict, .verify_dns_length = be_strict, .check_hyphens = be_strict});
  }
  if (!result || result->empty()) return std::nullopt;
  for (char c : *result) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return result;
}

}  // namespace quillmere
