#pragma once
// Parses a catalog document keeping only what the host reads of each entry: "id", "name",
// "membership", "/listingReview/status", "/release/version", "/release/packages" and
// "/release/packageVariants", and for matching installed programs "publisher", "platforms" and
// "installedDisplayName". Everything is still checked to be JSON; the rest of each entry
// (descriptions, READMEs, translations, images) is skipped without being stored, which makes a
// catalog load several times faster.
#include <string>
#include <string_view>

#include "host/json/json.hpp"
#include "host/result.hpp"

namespace quillmere {

// The error is the JSON reader's own text.
Result<Json> parse_catalog_document(std::string_view text);

}  // namespace quillmere
