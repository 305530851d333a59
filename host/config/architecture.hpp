#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "host/app_handle.hpp"

namespace quillmere {

// Maps alias texts such as "aarch64" or "Setup-Win64.exe" to "arm64", "armeabi-v7a" or "x64".
std::optional<std::string> normalize_architecture(std::string_view text);

// The architecture this machine's packages are chosen for: "x64" or "arm64".
std::string machine_architecture(const AppHandle& app);

}  // namespace quillmere
