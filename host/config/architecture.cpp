#include "host/config/architecture.hpp"

#include <array>

#include "host/platform/machine_architecture.hpp"
#include "host/text/ascii_case.hpp"

namespace quillmere {

namespace {
struct AliasGroup {
  const char* result;
  std::array<const char*, 6> aliases;  // unused slots are null
};

// Tested in this order; the first group with an alias anywhere in the text decides.
constexpr std::array<AliasGroup, 3> kAliasGroups{{
    {"arm64", {"arm64", "aarch64", "arm-v8", "armv8", nullptr, nullptr}},
    {"armeabi-v7a", {"armeabi-v7a", "armv7", "arm32", nullptr, nullptr, nullptr}},
    {"x64", {"x64", "x86_64", "amd64", "intel", "win64", "64-bit"}},
}};
}  // namespace

std::optional<std::string> normalize_architecture(std::string_view text) {
  std::string lowered = ascii_lowercase(text);
  for (const auto& group : kAliasGroups)
    for (const char* alias : group.aliases)
      if (alias && lowered.find(alias) != std::string::npos) return group.result;
  return std::nullopt;
}

std::string machine_architecture(const AppHandle& app) {
  if (app.machine_architecture) return *app.machine_architecture;
  return platform::machine_architecture();
}

}  // namespace quillmere
