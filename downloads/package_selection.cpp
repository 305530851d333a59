/*
 * Applies the catalog rules to one entry's packages: select_package picks the package for a
 * platform and architecture, package_file_name builds a safe file name, and check_entry and
 * check_package_source decide whether entry and package may be downloaded. The small JSON helpers
 * member and string_member return nothing, rather than failing, when a value is missing or of the
 * wrong type.
 */
#include "downloads/package_selection.hpp"

#include "host/config/architecture.hpp"
#include "host/text/ascii_case.hpp"

namespace quillmere {

const Json* member(const Json& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  auto it = value.find(key);
  return it == value.end() ? nullptr : &*it;
}

std::optional<std::string> string_member(const Json& value, std::string_view key) {
  const Json* found = member(value, key);
  if (!found || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::optional<std::string> package_architecture(const Json& package) {
  // An explicit "architecture" member wins; the file name is consulted only when it is missing.
  if (auto architecture = string_member(package, "architecture")) return architecture;
  if (auto filename = string_member(package, "filename")) return normalize_architecture(*filename);
  return std::nullopt;
}

bool package_matches_architecture(const Json& package, std::string_view architecture) {
  // An EXE package matches every architecture.
  if (string_member(package, "format") == "exe") return true;
  auto own = package_architecture(package);
  return own && *own == architecture;
}

Result<const Json*> select_package(const Json& entry, std::string_view platform, std::string_view architecture) {
  constexpr const char* kNoArchitecture = "No package is published for this device architecture.";
  // Other platforms have one package each; the architecture is not consulted.
  if (platform != "windows") {
    const Json* package = value_at_pointer(entry, "/release/packages/" + std::string(platform));
    if (!package) return fail("No package is listed for this platform.");
    return package;
  }
  const Json* variants = value_at_pointer(entry, "/release/packageVariants/windows");
  // Two passes: an exact architecture match anywhere in the list wins over an earlier EXE that
  // merely matches.
  if (variants && variants->is_array()) {
    for (const auto& variant : *variants) {
      auto own = package_architecture(variant);
      if (own && *own == architecture) return &variant;
    }
    for (const auto& variant : *variants)
      if (package_matches_architecture(variant, architecture)) return &variant;
  } else {
    const Json* package = value_at_pointer(entry, "/release/packages/windows");
    if (package && package_matches_architecture(*package, architecture)) return package;
  }
  // Windows on ARM64 runs x64 programs emulated: the last choice when nothing fits natively.
  if (architecture == "arm64") return select_package(entry, platform, "x64");
  return fail(kNoArchitecture);
}

std::string sanitize_name_part(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    bool safe = (lead >= 'a' && lead <= 'z') || (lead >= 'A' && lead <= 'Z') || (lead >= '0' && lead <= '9') ||
                lead == '.' || lead == '-' || lead == '_';
    out += safe ? static_cast<char>(lead) : '-';
    // One scalar value: the lead byte and its continuation bytes.
    size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    i += 1;
    // Only bytes of the form 10xxxxxx are skipped, so a truncated sequence never swallows the next
    // character.
    for (size_t k = 1; k < length && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; ++k) ++i;
  }
  return out;
}

namespace {
// The sanitised text without the dashes at either end.
std::string trimmed_name_part(std::string_view text) {
  std::string part = sanitize_name_part(text);
  size_t first = part.find_first_not_of('-');
  // A part of dashes only, such as "!!", becomes empty and so triggers the fallback.
  return first == std::string::npos ? std::string() : part.substr(first, part.find_last_not_of('-') - first + 1);
}
}  // namespace

std::string package_file_name(std::string_view name, std::string_view version, std::string_view format,
                              std::string_view fallback) {
  std::string base = trimmed_name_part(name);
  if (base.empty()) base = trimmed_name_part(fallback);
  // Version and format are sanitised but not trimmed: "My App!", "2.1 beta", "exe" give "My-App" +
  // "-" + "2.1-beta" + "." + "exe".
  return base + "-" + sanitize_name_part(version) + "." + sanitize_name_part(format);
}

bool is_valid_sha256(const Json& value) {
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  // Exactly 64 hex digits, in either case.
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

bool host_is_allowed(const Url& url, const std::vector<std::string>& allowed_hosts) {
  // A URL without a host is never allowed.
  if (!url.host_record()) return false;
  std::string host = url.hostname();
  for (const auto& allowed : allowed_hosts)
    if (allowed == host) return true;
  return false;
}

std::optional<std::vector<std::string>> allowed_host_list(const Json& package) {
  const Json* hosts = member(package, "allowedHosts");
  if (!hosts || !hosts->is_array()) return std::nullopt;
  std::vector<std::string> list;
  for (const auto& host : *hosts) {
    // Non-string elements are skipped; an empty array gives an empty list, which allows no host.
    if (!host.is_string()) continue;
    list.push_back(ascii_lowercase(host.get<std::string>()));
  }
  return list;
}

std::uint64_t expected_size(const Json& package) {
  const Json* size = member(package, "sizeBytes");
  if (!size) return 0;
  // 0 also when the value is present but not an unsigned integer.
  return as_unsigned(*size).value_or(0);
}

Status check_entry(const Json& entry) {
  // A missing review status also refuses.
  if (string_at_pointer(entry, "/listingReview/status") != "approved")
    return fail("This listing has not passed human eligibility review.");
  if (string_member(entry, "membership") == "included")
    return fail("Member-only packages are not available in the desktop installer.");
  return {};
}

Result<std::vector<std::string>> check_package_source(const Json& package, const Url& url) {
  auto hosts = allowed_host_list(package);
  if (!hosts) return fail("The package host allowlist is not configured.");
  // Only HTTPS on port 443 to a listed host passes.
  if (url.scheme() != "https" || url.port_or_default() != 443 || !host_is_allowed(url, *hosts))
    return fail("The package source is not trusted.");
  const Json* checksum = member(package, "sha256");
  if (!checksum || !is_valid_sha256(*checksum))
    return fail("A valid SHA-256 checksum is required before downloading this package.");
  return std::move(*hosts);
}

}  // namespace quillmere
