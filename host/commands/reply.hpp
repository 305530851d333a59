#pragma once
// How a command's answer travels back to its caller, on whichever thread it was made.
#include <functional>
#include <string>

#include "host/result.hpp"

namespace quillmere {

// Receives the answer: the success value as compact JSON, or the error message.
using Reply = std::function<void(const Result<std::string>& answer)>;

}  // namespace quillmere
