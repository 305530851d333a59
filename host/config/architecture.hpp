#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// Maps alias texts such as "aarch64" or "Setup-Win64.exe" to "arm64", "armeabi-v7a" or "x64".
std::optional<std::string> normalize_architecture(std::string_view text);

}  // namespace quillmere
