#pragma once
// Whether the catalog in use has expired, for the shell's lasting notice. Only a signed
// refreshed snapshot can expire; the installed one is part of the program.
#include "host/app_handle.hpp"
#include "host/json/json.hpp"

namespace quillmere {

// {"expired": bool, "expires": "2027-01-10T00:00:00Z" or null, "updatedAt": when the held
// catalog was accepted, or null}. Never fails.
OrderedJson catalog_freshness(const AppHandle& app);

}  // namespace quillmere
