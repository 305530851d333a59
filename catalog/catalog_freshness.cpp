/*
 * Builds two answers from one snapshot: the expiry state, taken from its signed pair, and a map
 * from each entry's id to its release version.
 */
#include "catalog/catalog_freshness.hpp"

namespace quillmere {

OrderedJson catalog_freshness(const CatalogSnapshot& catalog) {
  OrderedJson answer{{"expired", false}, {"expires", nullptr}, {"updatedAt", nullptr}};
  const auto& held = catalog.signed_pair();
  if (!held) return answer;
  auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  // The expiry is compared with now cut to whole seconds, and an expiry equal to now already
  // counts as expired.
  answer["expired"] = held->signature.expires <= now;
  answer["expires"] = format_utc_time(held->signature.expires);
  if (held->kept_at) answer["updatedAt"] = format_utc_time(*held->kept_at);
  return answer;
}

OrderedJson catalog_versions(const CatalogSnapshot& catalog) {
  OrderedJson versions = OrderedJson::object();
  const auto& document = catalog.document();
  if (!document || !document->is_array()) return versions;
  for (const auto& entry : *document) {
    auto id = string_at_pointer(entry, "/id");
    auto version = string_at_pointer(entry, "/release/version");
    // For a repeated id the first entry's version is kept, matching find_catalog_entry, which also
    // returns the first.
    if (id && version && !versions.contains(*id)) versions[*id] = *version;
  }
  return versions;
}

}  // namespace quillmere
