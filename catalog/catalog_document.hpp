#pragma once
// Reading the catalog document: entries are found by id, and their fields by JSON Pointer.
// A field that is missing or has another type counts as absent.
#include <string_view>

#include "host/json/json.hpp"

namespace quillmere {

// The first entry whose "id" is exactly `product_id`, or nullptr.
const Json* find_catalog_entry(const Json& catalog, std::string_view product_id);

}  // namespace quillmere
