#pragma once
// The web view's download hook: package files never reach the disk through the web view; they
// become download requests by URL, and a refusal reaches the shell as "downloads:intercept-error".
#include <string>
#include <string_view>

#include "downloads/download_decision.hpp"
#include "downloads/package_eligibility.hpp"
#include "host/app_handle.hpp"
#include "host/app_state.hpp"

namespace quillmere {

// Called when the web view is about to download `url`.
DownloadDecision on_download_started(const AppHandle& app, AppState& state, const std::string& url);

inline constexpr const char* kInterceptErrorEvent = "downloads:intercept-error";

}  // namespace quillmere
