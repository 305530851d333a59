#pragma once
// What the shell shows of the catalog in use: whether it has expired, for the lasting notice, and
// its versions, for update offers. Only a signed refreshed snapshot can expire; the installed one
// is part of the program.
#include "catalog/catalog_owner.hpp"
#include "host/json/json.hpp"

namespace quillmere {

// {"expired": bool, "expires": "2027-01-10T00:00:00Z" or null, "updatedAt": when the held
// catalog was accepted, or null}. Never fails.
OrderedJson catalog_freshness(const CatalogSnapshot& catalog);

// {"product id": "version", ...}: each entry's "/release/version", for the shell's update offers.
// An unusable catalog offers nothing ({}).
OrderedJson catalog_versions(const CatalogSnapshot& catalog);

}  // namespace quillmere
