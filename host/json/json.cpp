/*
 * Wraps nlohmann::json for the host. Dumps replace invalid UTF-8 instead of throwing. Parsing
 * refuses NUL bytes before the library sees them and reports failures as text rather than
 * exceptions. value_at_pointer walks a JSON Pointer one unescaped token at a time through objects
 * and arrays.
 */
#include "host/json/json.hpp"

#include <charconv>

namespace quillmere {

std::string to_compact_json(const OrderedJson& value) {
  return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

std::string to_compact_json(const Json& value) {
  return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

std::string to_pretty_json(const OrderedJson& value) {
  return value.dump(2, ' ', false, nlohmann::detail::error_handler_t::replace);
}

std::optional<std::string> nul_byte_error(std::string_view text) {
  size_t at = text.find('\0');
  if (at == std::string_view::npos) return std::nullopt;
  // Worded like the library's own parse errors, with a 1-based byte position: a NUL as the third
  // byte reports byte 3.
  return "[json.exception.parse_error.101] parse error at byte " + std::to_string(at + 1) +
         ": syntax error - the text contains a NUL byte";
}

bool accepts_json(std::string_view text) { return !nul_byte_error(text) && Json::accept(text.begin(), text.end()); }

std::optional<Json> parse_json(std::string_view text, std::string* error) {
  if (auto nul = nul_byte_error(text)) {
    if (error) *error = *nul;
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

namespace {
// One reference token with "~1" and "~0" unescaped, in that order.
std::string unescape_token(std::string_view token) {
  std::string out;
  out.reserve(token.size());
  for (size_t i = 0; i < token.size(); ++i) {
    // Pairs are consumed left to right, so "~01" becomes "~1", never "/".
    if (token[i] == '~' && i + 1 < token.size() && (token[i + 1] == '0' || token[i + 1] == '1')) {
      out += token[i + 1] == '0' ? '~' : '/';
      ++i;
    } else {
      out += token[i];
    }
  }
  return out;
}

std::optional<size_t> array_index(std::string_view token) {
  // Only plain decimal indices pass: "0" and "12" do, while "01", "-" and an empty token give
  // nothing.
  if (token.empty() || (token.size() > 1 && token[0] == '0')) return std::nullopt;
  size_t index = 0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), index);
  if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return index;
}
}  // namespace

const Json* value_at_pointer(const Json& root, std::string_view pointer) {
  // An empty pointer names the whole document, while "/" names the member with the empty key.
  if (pointer.empty()) return &root;
  if (pointer.front() != '/') return nullptr;
  const Json* current = &root;
  size_t start = 1;
  for (;;) {
    size_t slash = pointer.find('/', start);
    std::string_view raw = pointer.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    std::string token = unescape_token(raw);
    // For "/items/0/name", "items" is looked up as a key, "0" as an index and "name" as a key.
    // Meeting a scalar before the last token ends the walk with nullptr.
    if (current->is_object()) {
      auto it = current->find(token);
      if (it == current->end()) return nullptr;
      current = &*it;
    } else if (current->is_array()) {
      auto index = array_index(token);
      if (!index || *index >= current->size()) return nullptr;
      current = &(*current)[*index];
    } else {
      return nullptr;
    }
    if (slash == std::string_view::npos) return current;
    start = slash + 1;
  }
}

std::optional<std::string> string_at_pointer(const Json& root, std::string_view pointer) {
  const Json* value = value_at_pointer(root, pointer);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::optional<std::uint64_t> as_unsigned(const Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  // Negative integers and any floating-point number give nothing; 3 gives 3 whether it is stored
  // signed or unsigned.
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0)
    return static_cast<std::uint64_t>(value.get<std::int64_t>());
  return std::nullopt;
}

}  // namespace quillmere
