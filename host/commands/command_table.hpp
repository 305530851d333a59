#pragma once
#include <vector>

#include "host/commands/dispatcher.hpp"

namespace quillmere {

// The commands the shell calls, with their argument keys and how each runs.
std::vector<Command> command_table();

}  // namespace quillmere
