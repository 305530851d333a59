#pragma once
// The URL Standard's percent-encode sets, UTF-8 percent-encoding and percent-decoding.

#include <string>
#include <string_view>

namespace quillmere {

enum class PercentEncodeSet {
  c0_control,
  fragment,
  query,
  special_query,
  path,
  userinfo,
  component,
  application_x_www_form_urlencoded,
};

bool in_percent_encode_set(char32_t code_point, PercentEncodeSet set);

// UTF-8 percent-encode one code point and append the result.
void append_percent_encoded(std::string& out, char32_t code_point, PercentEncodeSet set);

// Percent-encode after encoding with UTF-8, for input that is already UTF-8.
std::string percent_encode_after_encoding(std::string_view utf8, PercentEncodeSet set,
                                          bool space_as_plus = false);

// Percent-decode: "%" followed by two hex digits becomes that byte; anything else stays.
std::string percent_decode(std::string_view input);

}  // namespace quillmere
