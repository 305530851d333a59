#pragma once
#include <string>

namespace quillmere {

// A random version 4 UUID in lower-case hyphenated form, from the system's random source.
std::string new_uuid_v4();

}  // namespace quillmere
