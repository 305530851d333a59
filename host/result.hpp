#pragma once
// A fallible operation answers its value or the user-facing sentence that explains the failure.
#include <expected>
#include <string>

namespace quillmere {

template <class T>
using Result = std::expected<T, std::string>;

using Status = std::expected<void, std::string>;

inline std::unexpected<std::string> fail(std::string message) {
  return std::unexpected<std::string>(std::move(message));
}

}  // namespace quillmere
