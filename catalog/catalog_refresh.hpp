#pragma once
#include <string>

#include "catalog/catalog_owner.hpp"
#include "host/app_handle.hpp"
#include "host/result.hpp"

namespace quillmere {

// Fetches the catalog from the configured database URL and, when it is JSON, makes it the
// refreshed snapshot, written while no reader of `catalog` reads it, which is then built from it.
// Answers "updated", or "html-mode" outside database mode.
Result<std::string> refresh_catalog(const AppHandle& app, CatalogOwner& catalog);

}  // namespace quillmere
