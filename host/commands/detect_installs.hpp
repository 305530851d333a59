#pragma once
#include "catalog/catalog_owner.hpp"
#include "host/app_handle.hpp"
#include "host/json/json.hpp"
#include "host/result.hpp"

namespace quillmere {

// `detect_installs`: the catalog's listings found in Windows' installed-programs list, in catalog
// order, as [{"productId","name","version","publisher","installLocation","scope"}] (name, version,
// publisher and location as Windows lists them, null where absent). Reads the registry, never
// writes it; answers [] where the system keeps no such list.
Result<OrderedJson> detect_installs(const AppHandle& app, CatalogOwner& catalog);

}  // namespace quillmere
