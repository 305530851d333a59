/*
 * Finds a catalog entry by scanning the array in order, skipping any item that is not an object or
 * whose id is absent or not a string.
 */
#include "catalog/catalog_document.hpp"

namespace quillmere {

const Json* find_catalog_entry(const Json& catalog, std::string_view product_id) {
  if (!catalog.is_array()) return nullptr;
  for (const auto& entry : catalog) {
    if (!entry.is_object()) continue;
    auto id = entry.find("id");
    if (id != entry.end() && id->is_string() && id->get_ref<const std::string&>() == product_id) return &entry;
  }
  return nullptr;
}

}  // namespace quillmere
