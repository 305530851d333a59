#pragma once
#include <string_view>

namespace quillmere {

// The content type an asset is served with, chosen from its extension.
std::string_view content_type_for_key(std::string_view key);

// Whether the type is text a reader can show (the headless host prints such bodies).
bool is_text_content_type(std::string_view type);

}  // namespace quillmere
