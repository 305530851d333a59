/*
 * Routes one named call: dispatch finds the table entry by exact name and reads the arguments
 * against its specs. It then runs the entry through run_command, either on the caller's thread or
 * as a task on the shared runtime. Each failure before running answers through reply at once.
 */
#include "host/commands/dispatcher.hpp"

#include <algorithm>
#include <exception>


namespace quillmere {

namespace {
// Exceptions from a handler become an error answer here, so none escapes from either the inline
// path or a task thread.
Result<std::string> run_command(const Command& command, const CommandContext& context, const CommandArgs& args) {
  try {
    if (command.text_handler) return command.text_handler(context, args);
    auto value = command.handler(context, args);
    if (!value) return fail(value.error());
    return to_compact_json(*value);
  } catch (const std::exception& error) {
    return fail(error.what());
  }
}
}  // namespace

Dispatcher::Dispatcher(const AppHandle& app, AppState& state, std::vector<Command> table)
    : app_(app), state_(state), table_(std::move(table)) {}

void Dispatcher::dispatch(std::string_view name, const Json& args, Reply reply) const {
  auto command = std::find_if(table_.begin(), table_.end(), [&](const Command& c) { return c.name == name; });
  if (command == table_.end()) {
    reply(fail("Command " + std::string(name) + " not found"));
    return;
  }
  auto read = read_command_args(command->name, command->args, args);
  if (!read) {
    reply(fail(read.error()));
    return;
  }
  CommandContext context{app_, state_};
  if (command->runs == Runs::Inline) {
    reply(run_command(*command, context, *read));
    return;
  }
  // The task takes copies of the command and the read arguments, because the lookup result is
  // local to dispatch; the context copy still refers to the same app and state.
  auto spawned = state_.runtime.tasks.spawn([command = *command, context, args = std::move(*read), reply] {
    reply(run_command(command, context, args));
  });
  if (!spawned) reply(fail(spawned.error()));
}

}  // namespace quillmere
