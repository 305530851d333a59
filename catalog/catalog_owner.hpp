#pragma once
// The catalog as the host uses it: one parsed snapshot, with what its signature says and an index
// of entries by id and packages by address, handed out read-only to every reader. It is built
// again only when the files behind it change (their identity, size or times, or the configured
// mode and keys) or a refresh replaced them: the files stay the truth, read again when they
// change, and a change made outside the program is seen by the next use.
//
// Threads: `current` may read, verify and parse, so task commands and the start-up call it, never
// the window's thread; the window's thread (inline commands, the download hook) takes `held`,
// which hands over the snapshot as it is, or waits while a task builds it. A refresh writes the
// files through `replace_files`, and no build reads between its first write and its last, so no
// reader ever takes a new body with an old signature.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalog/snapshot_store.hpp"
#include "host/app_handle.hpp"
#include "host/async/task_pool.hpp"
#include "host/json/json.hpp"
#include "host/platform/file_identity.hpp"
#include "host/result.hpp"

namespace quillmere {

// A package as its address finds it: the pointers point into the snapshot's document.
struct CatalogPackage {
  const Json* entry = nullptr;
  std::string platform;
  const Json* package = nullptr;
};

class CatalogSnapshot {
 public:
  explicit CatalogSnapshot(LoadedCatalog loaded);
  CatalogSnapshot(const CatalogSnapshot&) = delete;
  CatalogSnapshot& operator=(const CatalogSnapshot&) = delete;

  // The document, or the sentence every use of the catalog answers.
  const Result<Json>& document() const { return document_; }
  // The kept signature's facts, when the refreshed pair verified under the configured keys.
  const std::optional<SignatureFacts>& signed_pair() const { return signed_pair_; }
  // The first entry with this id, or null.
  const Json* entry(std::string_view id) const;
  // The first package, in catalog order and Windows, macOS, Android, whose "url" parses to `href`.
  const CatalogPackage* package_at(const std::string& href) const;

 private:
  Result<Json> document_;
  std::optional<SignatureFacts> signed_pair_;
  std::unordered_map<std::string, const Json*> entries_;
  std::unordered_map<std::string, CatalogPackage> packages_;
};

using CatalogView = std::shared_ptr<const CatalogSnapshot>;

class CatalogOwner {
 public:
  // The snapshot the files hold now, built when they changed since the last build.
  CatalogView current(const AppHandle& app);
  // The snapshot last built while the files still match it; otherwise `tasks` builds it and this
  // waits, so that the calling thread never reads, verifies or parses the catalog.
  CatalogView held(const AppHandle& app, TaskPool& tasks);
  // Runs `write` (the refresh's writes of the snapshot and its signature) while no build reads;
  // the next use builds from what it wrote.
  Status replace_files(const std::function<Status()>& write);

 private:
  struct Stamp {
    bool database = false;
    std::vector<std::string> keys;
    std::optional<platform::FileIdentity> refreshed, signature, installed;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp stamp_now(const AppHandle& app, const AppConfig& config);
  CatalogView matching(const Stamp& stamp);

  std::shared_mutex files_lock_;  // shared by builds, exclusive while a refresh writes
  std::mutex build_lock_;         // one build at a time; held across its reads
  std::mutex lock_;               // `snapshot_` and `stamp_` only, never across a read
  CatalogView snapshot_;
  std::optional<Stamp> stamp_;
};

}  // namespace quillmere
