/*
 * Decides whether a download request, by product or by URL, names a catalog package that may be
 * downloaded, and turns an accepted request into a record plus a transfer order. choose_package
 * runs the entry checks, the Android format check, package selection and the package checks in
 * that order. A product request reuses a continuable record of the same product and platform
 * through requeue_download; otherwise new_record and add_and_start claim a free file name and
 * begin the run in one commit of state.downloads. check_continue and catalog_sha256 repeat the
 * choice with a record's stored platform and architecture.
 */
#include "downloads/package_eligibility.hpp"

#include <array>
#include <filesystem>
#include <set>
#include <system_error>

#include "downloads/package_selection.hpp"
#include "downloads/partial_file.hpp"
#include "host/config/architecture.hpp"
#include "host/folders.hpp"
#include "host/uuid.hpp"
#include "host/text/ascii_case.hpp"

namespace quillmere {

namespace {

constexpr const char* kAlreadyListed = "This package is already in your download list.";
// Asks the transition table, so the pre-check here and the recheck inside a commit follow the same
// rule.
bool continuable(DownloadState state) { return transition(state, DownloadOperation::Continue).allowed; }

Result<const Json*> find_entry(const CatalogSnapshot& catalog, const std::string& product_id) {
  // A catalog whose document failed to load refuses with that load error before any lookup.
  if (!catalog.document()) return fail(catalog.document().error());
  if (const Json* entry = catalog.entry(product_id)) return entry;
  return fail("This app is not in the catalog.");
}

Status check_android_format(const Json& entry, const std::string& platform) {
  // An Android entry with no format at all also refuses, since an empty optional never equals
  // "apk".
  if (platform == "android" && string_at_pointer(entry, "/release/packages/android/format") != "apk")
    return fail("Android downloads must be APK packages.");
  return {};
}

// What a transfer needs of a checked package; its id and run come once the record is made.
TransferOrder order_for(const Json& package, Url url, std::vector<std::string> allowed_hosts) {
  TransferOrder order;
  order.url = std::move(url);
  // Dereferenced unchecked: only call this after check_package_source has accepted the package,
  // which proves "sha256" is a valid string.
  order.sha256 = member(package, "sha256")->get<std::string>();
  order.allowed_hosts = std::move(allowed_hosts);
  // 0 when the catalog gives no usable "sizeBytes".
  order.expected_size = expected_size(package);
  return order;
}

// Package checks 1 to 4 for a package chosen by product.
Result<TransferOrder> check_package(const Json& package) {
  auto url_text = string_member(package, "url");
  if (!url_text) return fail("The package URL is not configured.");
  auto url = parse_url(*url_text);
  // An address that does not parse gets the same refusal as an untrusted source.
  if (!url) return fail("The package source is not trusted.");
  auto hosts = check_package_source(package, *url);
  if (!hosts) return fail(hosts.error());
  // The order still lacks its id and run; the callers fill them once a record exists.
  return order_for(package, std::move(*url), std::move(*hosts));
}

// A product's package as a request by product or a continue chooses it, with every check in
// order. The pointers point into `catalog`.
struct ChosenPackage {
  const Json* entry;
  const Json* package;
  TransferOrder order;
};

Result<ChosenPackage> choose_package(const CatalogSnapshot& catalog, const std::string& product_id, const std::string& platform,
                                     std::string_view architecture) {
  auto entry = find_entry(catalog, product_id);
  if (!entry) return fail(entry.error());
  // The entry checks come first, so an unapproved listing refuses before any platform or package
  // question is asked.
  if (auto checked = check_entry(**entry); !checked) return fail(checked.error());
  if (auto android = check_android_format(**entry, platform); !android) return fail(android.error());
  auto package = select_package(**entry, platform, architecture);
  if (!package) return fail(package.error());
  auto order = check_package(**package);
  if (!order) return fail(order.error());
  // Valid only while `catalog` lives, since entry and package point into it.
  return ChosenPackage{*entry, *package, std::move(*order)};
}

DownloadRecord new_record(const Json& entry, const Json& package, const std::string& product_id) {
  DownloadRecord record;
  record.id = new_uuid_v4();
  record.product_id = product_id;
  // Missing catalog values fall back to "package", "version" and "bin", so a file name can always
  // be built.
  record.name = string_member(entry, "name").value_or("package");
  record.version = string_at_pointer(entry, "/release/version").value_or("version");
  std::string format = string_member(package, "format").value_or("bin");
  // Name "Блокнот", version "1.0", format "exe" and id "notes" give "notes-1.0.exe"; with an empty
  // id the base becomes "package".
  record.filename = package_file_name(record.name, record.version, format, product_id.empty() ? "package" : product_id);
  record.bytes = 0;  // a new record is "queued"
  return record;
}

// True when the file or its partial file is in the folder (asked without the list lock).
bool name_on_disk(const std::filesystem::path& folder, const std::string& name) {
  std::error_code error;
  auto present = [&](const std::filesystem::path& path) {
    // symlink_status counts a link, even a dangling one, as taken; a status error counts as
    // absent.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
  };
  // A leftover ".part" file of an earlier run also keeps the name from being reused.
  return present(folder / name) || present(partial_path_for(folder / name));
}

// Adds the record unless the package is blocked, with a file name no other record or file has
// and its run started in the same commit; then starts its transfer. A failed save leaves
// nothing, neither the record nor its claim on the file name.
Result<std::string> add_and_start(const AppHandle& app, AppState& state, DownloadRecord record, TransferOrder order) {
  auto folder = downloads_folder(app);
  if (!folder) return fail(folder.error());
  // Grows by one name each round a candidate is found on disk, and is passed to unique_file_name
  // so the next candidate can avoid it.
  std::set<std::string> on_disk;  // names found in the folder, case-folded
  for (;;) {
    std::string name;
    {
      // The lock is held only while choosing a name; the folder is asked after it is released.
      auto locked = state.downloads.lock();
      if (has_blocking_download(locked.records(), record.product_id, record.platform)) return fail(kAlreadyListed);
      name = locked.unique_file_name(record.filename, on_disk);
    }
    if (name_on_disk(*folder, name)) {
      on_disk.insert(file_key(name));
      continue;
    }
    bool taken_meanwhile = false;
    // The lock was released between choosing and committing, so the block check and the chosen
    // name are both asked again here.
    auto added = state.downloads.commit([&](LockedDownloads& locked) -> Status {
      if (has_blocking_download(locked.records(), record.product_id, record.platform)) return fail(kAlreadyListed);
      if (locked.unique_file_name(record.filename, on_disk) != name) {
        taken_meanwhile = true;  // another request named a record so since the folder was asked
        // This error is never returned: taken_meanwhile sends the loop round again with a fresh
        // name.
        return fail(kAlreadyListed);
      }
      DownloadRecord added = record;
      added.filename = name;
      locked.add(std::move(added));
      // Record and run are added in the same commit; a begin_run failure fails the commit, which
      // leaves neither.
      auto run = locked.begin_run(record.id);
      if (!run) return fail(run.error());
      order.run = *run;
      return {};
    });
    // A retry is checked before the failure, so a name lost to another request never reaches the
    // caller as a refusal.
    if (taken_meanwhile) continue;
    if (!added) return fail(added.error());
    break;
  }
  order.id = record.id;
  // The transfer starts only after the record is saved; a start failure returns its error with the
  // record already listed.
  if (auto started = start_transfer(app, state, std::move(order)); !started) return fail(started.error());
  return record.id;
}

}  // namespace

bool has_blocking_download(const std::vector<DownloadRecord>& records, const std::string& product_id,
                           const std::string& platform) {
  // Only records of the same product and platform whose state blocks_new_request counts are
  // considered.
  for (const auto& record : records)
    if (record.product_id == product_id && record.platform == platform && blocks_new_request(record.state))
      return true;
  return false;
}

Result<TransferHandle> requeue_download(const AppHandle&, AppState& state, const std::string& id,
                                       const std::string& gone, const std::string& refusal) {
  TransferHandle run;
  // A failed save puts the record back as the history holds it and ends the run that never
  // started, so Continue can be asked again.
  auto requeued = state.downloads.commit([&](LockedDownloads& locked) -> Status {
    const DownloadRecord* found = locked.find(id);
    if (!found) return fail(gone);
    // Asked again under the lock: of two racing continues, the first changes the state and the
    // second gets `refusal`.
    if (!continuable(found->state)) return fail(refusal);
    // The run is begun before the Continue transition, so a begin_run failure changes no state.
    auto begun = locked.begin_run(id);
    if (!begun) return fail(begun.error());
    run = *begun;
    // The record was found above under the same lock, so the pointer apply returns is used
    // unchecked.
    DownloadRecord* record = locked.apply(id, DownloadOperation::Continue);
    record->error.reset();
    record->file_path.reset();
    return {};
  });
  if (!requeued) return fail(requeued.error());
  return run;
}

Result<std::string> accept_package_request(const AppHandle& app, AppState& state, const std::string& product_id,
                                           const std::string& platform) {
  // The three platforms the package selection knows; any other is refused before the catalog is
  // read.
  if (platform != "windows" && platform != "android" && platform != "macos") return fail("Unsupported platform.");
  CatalogView catalog = state.catalog.current(app);  // a task: it may build the snapshot itself
  // Android packages ignore architecture and macOS always asks "x64"; on a Windows ARM64 machine
  // "arm64" is asked, which select_package may satisfy with an x64 package.
  std::string architecture = platform == "android" ? "" : platform == "windows" ? machine_architecture(app) : "x64";
  auto chosen = choose_package(*catalog, product_id, platform, architecture);
  if (!chosen) return fail(chosen.error());
  TransferOrder& order = chosen->order;

  auto existing = state.downloads.copy_first([&](const DownloadRecord& record) {
    // A copy, so it can be read after the list lock is released; records in the Unknown state are
    // ignored.
    return record.product_id == product_id && record.platform == platform && record.state != DownloadState::Unknown;
  });
  if (existing) {
    // An existing record that cannot continue, for example one already ready or downloading,
    // refuses the request.
    if (!continuable(existing->state)) return fail(kAlreadyListed);
    auto requeued = requeue_download(app, state, existing->id, kRecordDisappeared, kAlreadyListed);
    if (!requeued) return fail(requeued.error());
    // The order comes from today's catalog choice but carries the existing record's id and its new
    // run.
    order.id = existing->id;
    order.run = *requeued;
    if (auto started = start_transfer(app, state, std::move(order)); !started) return fail(started.error());
    return existing->id;
  }

  DownloadRecord record = new_record(*chosen->entry, *chosen->package, product_id);
  record.platform = platform;
  // What was chosen, so that continuing the record chooses the same package.
  record.architecture = platform == "windows" ? package_architecture(*chosen->package).value_or(architecture) : "x64";
  // 0 when the catalog gives no size.
  record.total_bytes = order.expected_size;
  return add_and_start(app, state, std::move(record), std::move(order));
}

Result<std::string> accept_package_url(const AppHandle& app, AppState& state, const std::string& url_text) {
  auto url = parse_url(url_text);
  if (!url) return fail("The download URL is invalid.");
  std::string extension = url_extension(*url);
  // The extension is checked before the catalog is consulted at all.
  if (!is_package_extension(extension))
    return fail("This file type is not handled by the installer.");
  CatalogView catalog = state.catalog.held(app, state.runtime.tasks);
  if (!catalog->document()) return fail(catalog->document().error());
  // The lookup uses the parsed URL's href, not the text as given.
  const CatalogPackage* match = catalog->package_at(url->href());
  if (!match) return fail("This download URL is not an approved catalog package.");
  if (auto checked = check_entry(*match->entry); !checked) return fail(checked.error());
  // A package with no "format" never matches, so it refuses here.
  if (string_member(*match->package, "format") != extension)
    return fail("The package URL extension does not match the catalog format.");
  // The source checks run against the URL actually requested, not the catalog's own "url" member.
  auto hosts = check_package_source(*match->package, *url);
  if (!hosts) return fail(hosts.error());

  // An entry without "id" gives an empty product id, so the file name falls back to "package".
  DownloadRecord record = new_record(*match->entry, *match->package, string_member(*match->entry, "id").value_or(""));
  record.platform = match->platform;
  // May be empty; continuing then asks for "x64" through value_or.
  record.architecture = package_architecture(*match->package);
  TransferOrder order = order_for(*match->package, std::move(*url), std::move(*hosts));
  record.total_bytes = order.expected_size;
  return add_and_start(app, state, std::move(record), std::move(order));
}

std::optional<std::string> catalog_sha256(const CatalogSnapshot& catalog, const DownloadRecord& record) {
  auto chosen = choose_package(catalog, record.product_id, record.platform, record.architecture.value_or("x64"));
  // No checksum when the choice now fails or the catalog has moved on to another version than the
  // record's.
  if (!chosen || string_at_pointer(*chosen->entry, "/release/version") != record.version) return std::nullopt;
  return chosen->order.sha256;
}

// The returned order has the record's id but no run; the caller begins one.
Result<TransferOrder> check_continue(const CatalogSnapshot& catalog, const DownloadRecord& record) {
  auto chosen = choose_package(catalog, record.product_id, record.platform, record.architecture.value_or("x64"));
  if (!chosen) return fail(chosen.error());
  chosen->order.id = record.id;
  return std::move(chosen->order);
}

}  // namespace quillmere
