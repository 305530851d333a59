/*
 * Reads a command's listed arguments once into a typed map, from which the accessors then fetch
 * them without further checks.
 */
#include "host/commands/command_args.hpp"

namespace quillmere {

// The key must have been listed as String and read; there is no fallback for any other key.
const std::string& CommandArgs::text(std::string_view key) const {
  return std::get<std::string>(values_.find(key)->second);
}

// Nothing for an OptionalString key that was absent or null.
std::optional<std::string> CommandArgs::optional_text(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return std::nullopt;
  return std::get<std::string>(it->second);
}

bool CommandArgs::flag(std::string_view key) const { return std::get<bool>(values_.find(key)->second); }

std::string describe_json_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    // to_compact_json keeps the quotes, so a string reads as string "yes".
    case Json::value_t::string: return "string " + to_compact_json(value);
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer `" + to_compact_json(value) + "`";
    case Json::value_t::number_float: return "floating point `" + to_compact_json(value) + "`";
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "value";
  }
}

Result<CommandArgs> read_command_args(std::string_view command, std::span<const ArgSpec> listed, const Json& args) {
  CommandArgs out;
  static const Json kEmpty = Json::object();
  // A non-object is read as empty, so its first required key is reported missing.
  const Json& object = args.is_object() ? args : kEmpty;
  for (const auto& arg : listed) {
    auto invalid = [&](const std::string& reason) {
      return fail("invalid args `" + std::string(arg.key) + "` for command `" + std::string(command) + "`: " + reason);
    };
    auto it = object.find(arg.key);
    bool absent = it == object.end();
    // An OptionalString given a non-null value falls through to the string check below, so 12 is
    // refused as integer `12`.
    if (arg.type == ArgType::OptionalString && (absent || it->is_null())) {
      out.values_.emplace(arg.key, std::monostate{});
      continue;
    }
    // Keys are checked in listed order and the first failure ends the read, e.g. "invalid args
    // `id` for command `cancel_download`: command cancel_download missing required key id".
    if (absent)
      return invalid("command " + std::string(command) + " missing required key " + std::string(arg.key));
    if (arg.type == ArgType::Boolean) {
      if (!it->is_boolean()) return invalid("invalid type: " + describe_json_value(*it) + ", expected a boolean");
      out.values_.emplace(arg.key, it->get<bool>());
    } else {
      if (!it->is_string()) return invalid("invalid type: " + describe_json_value(*it) + ", expected a string");
      out.values_.emplace(arg.key, it->get<std::string>());
    }
  }
  return out;
}

}  // namespace quillmere
