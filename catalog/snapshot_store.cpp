/*
 * Locates the catalog snapshot files and loads the one the configuration selects. The path
 * functions join a known folder with a fixed file name and pass on the folder's error. In database
 * mode load_catalog_files prefers the refreshed snapshot (only as a verified pair when keys are
 * configured) and falls back to the installed one otherwise; outside database mode it reads the
 * installed one. Each file read is counted in catalog_work::reads.
 */
#include "catalog/snapshot_store.hpp"

#include "catalog/catalog_reader.hpp"
#include "catalog/catalog_work.hpp"
#include "host/files.hpp"
#include "host/folders.hpp"
#include "host/text/utf8.hpp"

namespace quillmere {
namespace fs = std::filesystem;

Result<fs::path> catalog_snapshot_path(const AppHandle& app) {
  auto folder = app_data_folder(app);
  // A failed folder lookup is returned as is, carrying its error.
  if (!folder) return folder;
  return *folder / kCatalogFile;
}

Result<fs::path> catalog_signature_path(const AppHandle& app) {
  auto folder = app_data_folder(app);
  if (!folder) return folder;
  return *folder / kCatalogSignatureFile;
}

Result<fs::path> installed_catalog_path(const AppHandle& app) {
  auto folder = resource_folder(app);
  if (!folder) return folder;
  return *folder / kCatalogFile;
}

std::optional<HeldCatalog> held_signed_catalog(const AppHandle& app, const AppConfig& config) {
  auto snapshot = catalog_snapshot_path(app);
  auto signature_path = catalog_signature_path(app);
  if (!snapshot || !signature_path) return std::nullopt;
  // One count covers reading the pair of body and signature.
  ++catalog_work::reads;
  auto body = read_file(*snapshot);
  auto signature_file = read_file(*signature_path);
  if (!body || !signature_file) return std::nullopt;
  auto signature = verify_catalog_signature(*signature_file, *body, config.catalog_public_keys);
  if (!signature) return std::nullopt;
  HeldCatalog held{std::move(*body), *signature, std::nullopt};
  std::error_code error;
  // The signature's modification time becomes kept_at, floored to whole seconds; when it cannot be
  // read, kept_at stays empty and the pair still counts.
  auto written = fs::last_write_time(*signature_path, error);
  if (!error)
    held.kept_at = std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(written));
  return held;
}

std::optional<std::uint64_t> kept_signature_version(const AppHandle& app, const AppConfig& config) {
  auto path = catalog_signature_path(app);
  if (!path) return std::nullopt;
  auto signature_file = read_file(*path);
  if (!signature_file) return std::nullopt;
  // Unlike held_signed_catalog, the body is not read, so the version is reported even if the body
  // no longer matches.
  auto signature = read_catalog_signature(*signature_file, config.catalog_public_keys);
  if (!signature) return std::nullopt;
  return signature->version;
}

LoadedCatalog load_catalog_files(const AppHandle& app, const AppConfig& config) {
  // The placeholder document is replaced on every path before this value is returned.
  LoadedCatalog loaded{fail(""), std::nullopt};
  if (config.is_database_mode()) {
    if (auto folder = app_data_folder(app); !folder) return {fail(folder.error()), std::nullopt};
    std::optional<std::string> text;
    // With keys, only a verified pair is read; without keys, the refreshed snapshot is read
    // unchecked.
    if (!config.catalog_public_keys.empty()) {
      if (auto held = held_signed_catalog(app, config)) {
        loaded.signed_pair = SignatureFacts{held->signature, held->kept_at};
        text = std::move(held->body);
      }
    } else if (auto path = catalog_snapshot_path(app)) {
      ++catalog_work::reads;
      if (auto read = read_file(*path)) text = std::move(*read);
    }
    // The JSON reader rejects malformed UTF-8 itself, so the separate UTF-8 pass runs only when
    // parsing fails: a file that is not UTF-8 counts as unreadable, and the installed one serves.
    if (text) {
      loaded.document = parse_catalog_document(*text);
      // A parse failure on valid UTF-8 is returned as the error with no fallback; only text that
      // is not UTF-8 falls through to the installed snapshot.
      if (loaded.document || is_valid_utf8(*text)) return loaded;
    }
  }
  auto installed = installed_catalog_path(app);
  // signed_pair is kept even when the installed snapshot cannot be located or read.
  if (!installed) return {fail(installed.error()), loaded.signed_pair};
  ++catalog_work::reads;
  auto text = read_utf8_file(*installed);
  if (!text) return {fail(text.error()), loaded.signed_pair};
  loaded.document = parse_catalog_document(*text);
  return loaded;
}

// The configuration is read again on each call.
Result<Json> load_catalog(const AppHandle& app) { return load_catalog_files(app, load_app_config(app)).document; }

}  // namespace quillmere
