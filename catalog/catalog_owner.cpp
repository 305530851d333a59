/*
 * Keeps one built catalog snapshot and rebuilds it only when a stamp changes, made of the database
 * mode, the public keys and the file identities of the snapshot, signature and installed catalog.
 * CatalogSnapshot indexes its loaded document by entry id and by each package's parsed URL.
 * current rebuilds under build_lock_ while holding files_lock_ shared, so replace_files, which
 * takes it exclusively, cannot write during a read. lock_ guards only the held pointer and stamp.
 * When the stamp does not match, held builds on the task pool and waits, and replace_files clears
 * the stamp so the next use rebuilds.
 */
#include "catalog/catalog_owner.hpp"

#include <future>

#include "host/config/app_config.hpp"
#include "host/folders.hpp"
#include "host/platform/regular_file.hpp"
#include "host/url/url.hpp"

namespace quillmere {

CatalogSnapshot::CatalogSnapshot(LoadedCatalog loaded)
    : document_(std::move(loaded.document)), signed_pair_(std::move(loaded.signed_pair)) {
  // A missing or non-array document leaves both indexes empty, so entry and package_at return
  // nullptr.
  if (!document_ || !document_->is_array()) return;
  for (const auto& entry : *document_) {
    // emplace keeps the first entry for a repeated id; the package index likewise keeps the first
    // package for a repeated href.
    if (auto id = string_at_pointer(entry, "/id")) entries_.emplace(std::move(*id), &entry);
    auto index = [&](const std::string& platform, const Json& package) {
      auto text = string_at_pointer(package, "/url");
      if (!text) return;
      // Keys are the href of the parsed URL; a URL that fails to parse is left out of the index.
      if (auto url = parse_url(*text)) packages_.emplace(url->href(), CatalogPackage{&entry, platform, &package});
    };
    for (const char* platform : {"windows", "macos", "android"}) {
      std::string name(platform);
      if (const Json* package = value_at_pointer(entry, "/release/packages/" + name)) index(name, *package);
      const Json* variants = value_at_pointer(entry, "/release/packageVariants/" + name);
      if (variants && variants->is_array())
        for (const auto& variant : *variants) index(name, variant);
    }
  }
}

const Json* CatalogSnapshot::entry(std::string_view id) const {
  auto found = entries_.find(std::string(id));
  return found == entries_.end() ? nullptr : found->second;
}

const CatalogPackage* CatalogSnapshot::package_at(const std::string& href) const {
  auto found = packages_.find(href);
  return found == packages_.end() ? nullptr : &found->second;
}

CatalogOwner::Stamp CatalogOwner::stamp_now(const AppHandle& app, const AppConfig& config) {
  auto identity = [](const Result<std::filesystem::path>& path) {
    return path ? platform::file_identity_at(*path) : std::nullopt;
  };
  return Stamp{config.is_database_mode(), config.catalog_public_keys, identity(catalog_snapshot_path(app)),
               identity(catalog_signature_path(app)), identity(installed_catalog_path(app))};
}

CatalogView CatalogOwner::matching(const Stamp& stamp) {
  std::lock_guard guard(lock_);
  return stamp_ == stamp ? snapshot_ : nullptr;
}

CatalogView CatalogOwner::current(const AppHandle& app) {
  AppConfig config = load_app_config(app);
  if (auto held = matching(stamp_now(app, config))) return held;
  // Builders take turns here; a caller that waited behind another builder finds the new stamp
  // matching below and returns that snapshot.
  std::lock_guard building(build_lock_);
  // The identities are taken before the reads: a file that changes while it is read leaves a
  // stamp that no longer matches, and the next use builds again.
  std::shared_lock reading(files_lock_);
  config = load_app_config(app);
  Stamp stamp = stamp_now(app, config);
  if (auto built = matching(stamp)) return built;  // another caller built it meanwhile
  auto snapshot = std::make_shared<const CatalogSnapshot>(load_catalog_files(app, config));
  reading.unlock();
  std::lock_guard guard(lock_);
  snapshot_ = snapshot;
  stamp_ = std::move(stamp);
  return snapshot;
}

CatalogView CatalogOwner::held(const AppHandle& app, TaskPool& tasks) {
  if (auto held = matching(stamp_now(app, load_app_config(app)))) return held;
  auto built = std::make_shared<std::promise<CatalogView>>();
  auto answer = built->get_future();
  // If the pool refuses the task, the build runs on this thread instead.
  if (!tasks.spawn([this, &app, built] { built->set_value(current(app)); })) return current(app);  // shutting down
  return answer.get();
}

Status CatalogOwner::replace_files(const std::function<Status()>& write) {
  Status written;
  {
    std::unique_lock writing(files_lock_);
    // The write runs while no snapshot build is reading the files.
    written = write();
  }
  std::lock_guard guard(lock_);
  stamp_.reset();  // whatever the stamps say, the next use reads what was written
  return written;
}

}  // namespace quillmere
