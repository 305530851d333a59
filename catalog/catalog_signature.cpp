/*
 * Checks a minisign signature file against configured public keys and reads the version and expiry
 * from its trusted comment. Each path first finds the signature's key among `keys`, then checks
 * signatures, then parses the comment into a CatalogSignature. `verify_catalog_signature` hashes a
 * body held in memory and passes the digest to `verify_catalog_digest`, the only function that
 * counts a verification. `read_catalog_signature` checks only the comment's signature, so its
 * answer holds for any body.
 */
#include "catalog/catalog_signature.hpp"

#include <charconv>
#include <cstdio>
#include <optional>

#include "catalog/catalog_work.hpp"
#include "catalog/minisign.hpp"

namespace quillmere {
namespace chrono = std::chrono;

namespace {

constexpr const char* kMalformed = "Catalog signature is malformed.";
constexpr const char* kUnknownKey = "Catalog is signed by an unknown key.";
constexpr const char* kMismatch = "Catalog signature does not match the catalog.";

// Accepts only text that starts with a digit and is read whole by from_chars, so "12" gives 12,
// while "", "+1", "-1", " 1", "12a" and values out of range for T give nothing.
template <class T>
std::optional<T> parse_decimal(std::string_view text) {
  T value{};
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Versions travel to the page as JSON numbers: above this one they would lose their last digits.
constexpr std::uint64_t kLargestVersion = (1ull << 53) - 1;

// The value of `name=` among the comment's space-separated tokens; nothing when it is missing
// or given twice, since two readers could then take different ones.
std::optional<std::string_view> token(std::string_view comment, std::string_view name) {
  std::optional<std::string_view> value;
  while (!comment.empty()) {
    auto space = comment.find_first_of(" \t");
    std::string_view word = comment.substr(0, space);
    comment = space == std::string_view::npos ? std::string_view() : comment.substr(space + 1);
    // A token counts only when its name is followed directly by "=", so "versions=3" is not
    // "version"; "version=" yields an empty value that parse_decimal then rejects.
    if (word.size() > name.size() && word.starts_with(name) && word[name.size()] == '=') {
      if (value) return std::nullopt;
      value = word.substr(name.size() + 1);
    }
  }
  return value;
}

Result<CatalogSignature> read_trusted_comment(const std::string& comment) {
  auto version_text = token(comment, "version"), expires_text = token(comment, "expires");
  if (!version_text || !expires_text) return fail(kMalformed);
  auto version = parse_decimal<std::uint64_t>(*version_text);
  auto expires = parse_utc_time(*expires_text);
  // For "version=12 expires=2027-01-10T00:00:00Z" this gives version 12, while a version of
  // 9007199254740992 or more is refused as malformed.
  if (!version || *version > kLargestVersion || !expires) return fail(kMalformed);
  return CatalogSignature{*version, *expires};
}

struct Signed {
  MinisignSignature signature;
  MinisignKey key;
};

Result<Signed> signature_by_known_key(std::string_view signature_file, const std::vector<std::string>& keys) {
  auto signature = parse_minisign_signature(signature_file);
  if (!signature) return fail(kMalformed);
  // Keys are tried in the configured order, and key text that does not parse is passed over; the
  // first whose id equals the signature's key id is used, and an empty list answers kUnknownKey.
  for (const auto& text : keys) {
    auto key = parse_minisign_key(text);
    if (key && key->id == signature->key_id) return Signed{std::move(*signature), *key};
  }
  return fail(kUnknownKey);
}

}  // namespace

Result<CatalogSignature> verify_catalog_signature(std::string_view signature_file, std::string_view body,
                                                  const std::vector<std::string>& keys) {
  MinisignHasher hasher;
  hasher.update(body);
  return verify_catalog_digest(signature_file, hasher.finish(), keys);
}

Result<CatalogSignature> verify_catalog_digest(std::string_view signature_file, const MinisignDigest& digest,
                                               const std::vector<std::string>& keys) {
  ++catalog_work::verifications;
  auto found = signature_by_known_key(signature_file, keys);
  if (!found) return fail(found.error());
  // Both the signature over the digest and the one over the trusted comment must hold before the
  // comment is read.
  if (!verify_signed_digest(found->signature, found->key, digest) || !verify_trusted_comment(found->signature, found->key))
    return fail(kMismatch);
  return read_trusted_comment(found->signature.trusted_comment);
}

Result<CatalogSignature> read_catalog_signature(std::string_view signature_file, const std::vector<std::string>& keys) {
  auto found = signature_by_known_key(signature_file, keys);
  if (!found) return fail(found.error());
  if (!verify_trusted_comment(found->signature, found->key)) return fail(kMismatch);
  return read_trusted_comment(found->signature.trusted_comment);
}

std::optional<chrono::sys_seconds> parse_utc_time(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SS, then optional fraction, then Z or +HH:MM / -HH:MM.
  if (text.size() < 20 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != 't') ||
      text[13] != ':' || text[16] != ':')
    return std::nullopt;
  auto year = parse_decimal<int>(text.substr(0, 4));
  auto month = parse_decimal<unsigned>(text.substr(5, 2)), day = parse_decimal<unsigned>(text.substr(8, 2));
  auto hour = parse_decimal<int>(text.substr(11, 2)), minute = parse_decimal<int>(text.substr(14, 2));
  auto second = parse_decimal<int>(text.substr(17, 2));
  if (!year || !month || !day || !hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 60)
    return std::nullopt;
  chrono::year_month_day date{chrono::year(*year), chrono::month(*month), chrono::day(*day)};
  // Rejects dates the calendar lacks, such as February 30.
  if (!date.ok()) return std::nullopt;
  std::string_view rest = text.substr(19);
  if (rest.starts_with('.')) {
    std::size_t digits = rest.find_first_not_of("0123456789", 1);
    // A dot needs at least one digit after it and a zone after the digits; the fraction is
    // dropped, not rounded.
    if (digits == 1 || digits == std::string_view::npos) return std::nullopt;
    rest = rest.substr(digits);
  }
  int offset_minutes = 0;
  if (rest == "Z" || rest == "z") {
  } else if (rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') && rest[3] == ':') {
    auto offset_hours = parse_decimal<int>(rest.substr(1, 2)), offset_rest = parse_decimal<int>(rest.substr(4, 2));
    if (!offset_hours || !offset_rest || *offset_hours > 23 || *offset_rest > 59) return std::nullopt;
    // For "2027-01-10T12:30:00+02:00" this gives 120, and 30 minus 120 minutes below lands on
    // 10:30 UTC; a second of 60 carries into the next minute.
    offset_minutes = (*offset_hours * 60 + *offset_rest) * (rest[0] == '-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  return chrono::sys_days(date) + chrono::hours(*hour) + chrono::minutes(*minute - offset_minutes) +
         chrono::seconds(*second);
}

std::string format_utc_time(chrono::sys_seconds time) {
  auto days = chrono::floor<chrono::days>(time);
  chrono::year_month_day date(days);
  // Flooring to whole days keeps the time of day between zero and one day, also before 1970; one
  // day plus 3661 seconds after the epoch formats as 1970-01-02T01:01:01Z.
  chrono::hh_mm_ss clock(time - days);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

}  // namespace quillmere
