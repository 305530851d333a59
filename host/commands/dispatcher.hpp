#pragma once
// Dispatch of one call: look the name up, read the arguments, run inline or as a task, answer.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/app_handle.hpp"
#include "host/app_state.hpp"
#include "host/commands/command_args.hpp"
#include "host/commands/reply.hpp"
#include "host/json/json.hpp"
#include "host/result.hpp"

namespace quillmere {

enum class Runs { Inline, Task };

struct CommandContext {
  const AppHandle& app;
  AppState& state;
};

using CommandHandler = std::function<Result<OrderedJson>(const CommandContext&, const CommandArgs&)>;
// For an answer that exists as JSON text already (a long list kept by its owner).
using TextHandler = std::function<Result<std::string>(const CommandContext&, const CommandArgs&)>;

struct Command {
  std::string name;
  Runs runs;
  std::vector<ArgSpec> args;
  CommandHandler handler;
  TextHandler text_handler = nullptr;  // used instead of `handler` when set
};

class Dispatcher {
 public:
  Dispatcher(const AppHandle& app, AppState& state, std::vector<Command> table);

  // Inline commands answer before this returns; task commands answer from their own thread.
  void dispatch(std::string_view name, const Json& args, Reply reply) const;

 private:
  const AppHandle& app_;
  AppState& state_;
  std::vector<Command> table_;
};

}  // namespace quillmere
