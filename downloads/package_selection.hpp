#pragma once
// The rules the host applies to a catalog entry's packages: which package a request means, its
// final file name, and whether its address, hosts and checksum make it downloadable.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/json/json.hpp"
#include "host/result.hpp"
#include "host/url/url.hpp"

namespace quillmere {

// The package a request for `platform` and `architecture` downloads, or the refusal. On "arm64"
// an x64 package is chosen only when no arm64 or EXE package exists.
Result<const Json*> select_package(const Json& entry, std::string_view platform, std::string_view architecture);
bool package_matches_architecture(const Json& package, std::string_view architecture);
// The member "architecture" verbatim, else the one its "filename" names, else none.
std::optional<std::string> package_architecture(const Json& package);

// "My App!", "2.1 beta", "exe" -> "My-App-2.1-beta.exe". A name with nothing left after
// sanitising ("Блокнот") gives way to `fallback` (the product id).
std::string package_file_name(std::string_view name, std::string_view version, std::string_view format,
                              std::string_view fallback = {});
// Each Unicode scalar value that is not an ASCII letter or digit, ".", "-" or "_" becomes "-".
std::string sanitize_name_part(std::string_view text);

bool is_valid_sha256(const Json& value);
bool host_is_allowed(const Url& url, const std::vector<std::string>& allowed_hosts);
// The string elements of "allowedHosts" in ASCII lower case; nothing when it is not an array.
std::optional<std::vector<std::string>> allowed_host_list(const Json& package);
// "sizeBytes" when it is an unsigned 64-bit integer, else 0.
std::uint64_t expected_size(const Json& package);

// The entry checks: review status, then membership.
Status check_entry(const Json& entry);
// The package checks from the host allowlist on, for an address already parsed. Answers the
// allowed host list.
Result<std::vector<std::string>> check_package_source(const Json& package, const Url& url);

// The member `key` of `value` when `value` is an object that has it.
const Json* member(const Json& value, std::string_view key);
std::optional<std::string> string_member(const Json& value, std::string_view key);

}  // namespace quillmere
