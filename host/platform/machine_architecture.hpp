#pragma once
#include <string>

namespace quillmere::platform {

// The machine's own architecture, "x64" or "arm64", whatever the program itself was built for:
// an x64 program on an ARM64 machine runs emulated and must still ask for ARM64 packages.
std::string machine_architecture();

}  // namespace quillmere::platform
