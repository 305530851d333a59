#pragma once
#include <string>

namespace quillmere {

// The registered reason phrase of an HTTP status code, empty for unregistered codes.
std::string canonical_reason_phrase(long status);

}  // namespace quillmere
