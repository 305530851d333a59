#pragma once
// Which catalog package a download request names, whether it may be downloaded, and the record
// an accepted request adds or continues.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_owner.hpp"
#include "downloads/download_record.hpp"
#include "downloads/package_extension.hpp"
#include "downloads/transfer.hpp"
#include "host/app_handle.hpp"
#include "host/app_state.hpp"
#include "host/result.hpp"

namespace quillmere {

// A download request by URL (the web view's download hook and `request_download_url`): the id
// of the new record, or the refusal sentence. Never continues an old record.
Result<std::string> accept_package_url(const AppHandle& app, AppState& state, const std::string& url);

// A download request by product: the id of the new or continued record, or the refusal.
Result<std::string> accept_package_request(const AppHandle& app, AppState& state, const std::string& product_id,
                                           const std::string& platform);

// The package checks for continuing `record`: the transfer order for its id, or the refusal.
Result<TransferOrder> check_continue(const CatalogSnapshot& catalog, const DownloadRecord& record);

// The SHA-256 the catalog now lists for the record's package, when it still lists its version.
std::optional<std::string> catalog_sha256(const CatalogSnapshot& catalog, const DownloadRecord& record);

// True when a record for the product and platform is ready, queued, stopping, verifying or
// downloading.
bool has_blocking_download(const std::vector<DownloadRecord>& records, const std::string& product_id,
                           const std::string& platform);

// Sets a "failed" or "canceled" record "queued" again (error and file path cleared) and starts
// its run, saves and publishes, all under the list lock. Refuses with `refusal` when the record
// is no longer failed or canceled, so two continues never start two transfers.
Result<TransferHandle> requeue_download(const AppHandle& app, AppState& state, const std::string& id,
                                       const std::string& gone, const std::string& refusal);

}  // namespace quillmere
