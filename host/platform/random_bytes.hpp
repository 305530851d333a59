#pragma once
// Bytes from the system's cryptographic random source: CNG on Windows (random_bytes_win32.cpp),
// OpenSSL elsewhere (random_bytes_posix.cpp).
#include <span>

namespace quillmere::platform {

// False when the source failed; the bytes are then unspecified.
bool fill_random_bytes(std::span<unsigned char> bytes);

}  // namespace quillmere::platform
