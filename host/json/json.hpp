#pragma once
// JSON as the host uses it: generic values for reading, ordered objects for records so that
// keys keep their declared order, and output that never throws on odd text.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Compact output; text that is not UTF-8 is replaced rather than failing.
std::string to_compact_json(const OrderedJson& value);
std::string to_compact_json(const Json& value);
// Two-space indentation, one key per line, no trailing newline.
std::string to_pretty_json(const OrderedJson& value);

// Parses one JSON document; the error is the reader's own text. Text holding a NUL byte is
// never JSON (the reader would stop at the NUL and take what came before it).
std::optional<Json> parse_json(std::string_view text, std::string* error = nullptr);
// Whether `text` is exactly one JSON document, with the same NUL rule.
bool accepts_json(std::string_view text);
// The reader's style of error for a NUL byte, or nothing when the text has none.
std::optional<std::string> nul_byte_error(std::string_view text);

// The value at an RFC 6901 pointer below `root`, or nullptr when nothing is there.
const Json* value_at_pointer(const Json& root, std::string_view pointer);
// Typed lookups: a value of another type counts as absent.
std::optional<std::string> string_at_pointer(const Json& root, std::string_view pointer);

// An unsigned 64-bit integer value (negative, fractional and larger numbers are not).
std::optional<std::uint64_t> as_unsigned(const Json& value);

}  // namespace quillmere
