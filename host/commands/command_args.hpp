#pragma once
// Reading a call's argument object against the keys its command lists, with the bridge's
// argument error for a missing key or a value of the wrong JSON type.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "host/json/json.hpp"
#include "host/result.hpp"

namespace quillmere {

enum class ArgType { String, OptionalString, Boolean };

struct ArgSpec {
  std::string_view key;
  ArgType type;
};

class CommandArgs {
 public:
  const std::string& text(std::string_view key) const;
  std::optional<std::string> optional_text(std::string_view key) const;
  bool flag(std::string_view key) const;

 private:
  friend Result<CommandArgs> read_command_args(std::string_view, std::span<const ArgSpec>, const Json&);
  std::map<std::string, std::variant<std::monostate, std::string, bool>, std::less<>> values_;
};

// Reads every listed key in order. Keys not listed are ignored; a non-object counts as empty.
Result<CommandArgs> read_command_args(std::string_view command, std::span<const ArgSpec> listed, const Json& args);

// How a JSON value is named in a type error: string "yes", boolean `true`, sequence, map...
std::string describe_json_value(const Json& value);

}  // namespace quillmere
