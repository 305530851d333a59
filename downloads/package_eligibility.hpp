#pragma once
// Which catalog package a download request names, and whether it may be downloaded.
#include <string>

#include "host/app_handle.hpp"
#include "host/app_state.hpp"
#include "host/result.hpp"

namespace quillmere {

// A download request by URL (the web view's download hook and `request_download_url`): the id
// of the new or continued record, or the refusal sentence.
Result<std::string> accept_package_url(const AppHandle& app, AppState& state, const std::string& url);

}  // namespace quillmere
