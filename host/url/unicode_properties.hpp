#pragma once
// Look-ups into the generated Unicode tables.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/url/unicode_tables.hpp"

namespace quillmere {

struct IdnaMapping {
  unicode_tables::IdnaStatus status;
  std::u32string_view mapping;  // for mapped, deviation and disallowed_std3_mapped
};

IdnaMapping idna_mapping(char32_t code_point);
uint8_t canonical_combining_class(char32_t code_point);
unicode_tables::BidiClass bidi_class(char32_t code_point);
unicode_tables::JoiningType joining_type(char32_t code_point);
bool is_mark(char32_t code_point);  // General_Category Mark

// Normalization Form C.
std::u32string normalize_nfc(std::u32string_view text);

}  // namespace quillmere
