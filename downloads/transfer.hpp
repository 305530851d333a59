#pragma once
// The transfer engine: one accepted package fetched into the downloads folder, resumed from its
// partial file when the server allows, verified against the catalog's SHA-256 and only then
// given its final name. Runs on the network engine and reaches the rest of the program only
// through its TransferHost; every change to its record goes through the store's handle.
#include <cstdint>
#include <string>
#include <vector>

#include "host/app_handle.hpp"
#include "host/app_state.hpp"
#include "host/result.hpp"
#include "host/url/url.hpp"

namespace quillmere {

struct TransferOrder {
  std::string id;
  Url url;
  std::string sha256;  // 64 hexadecimal digits as the catalog wrote them
  std::vector<std::string> allowed_hosts;
  std::uint64_t expected_size = 0;
  TransferHandle run;  // the run the downloads store started for this transfer
};

// The code-hosting service's main host and the hosts it serves release assets from: a redirect
// from a package on the main host may lead to one of these.
inline constexpr const char* kCodeHostingHost = "github.com";
inline constexpr const char* kReleaseAssetHosts[] = {"objects.githubusercontent.com",
                                                     "github-releases.githubusercontent.com",
                                                     "release-assets.githubusercontent.com"};

bool trusted_redirect_host(const Url& url, const std::vector<std::string>& allowed_hosts);

// Starts the transfer, with a TransferHost over `app` and `state`, and returns at once. Fails
// only when the network engine cannot take it; the record is then marked failed with that text.
Status start_transfer(const AppHandle& app, AppState& state, TransferOrder order);

}  // namespace quillmere
