#pragma once
// Bytes from the system's cryptographic random source: CNG on Windows, OpenSSL elsewhere.
#include <span>

namespace quillmere::platform {

// False when the source failed; the bytes are then unspecified.
bool fill_random_bytes(std::span<unsigned char> bytes);

}  // namespace quillmere::platform
