#include "catalog/catalog_refresh.hpp"

#include <istream>
#include <mutex>
#include <optional>
#include <streambuf>
#include <vector>

#include "catalog/catalog_signature.hpp"
#include "catalog/minisign.hpp"
#include "catalog/snapshot_store.hpp"
#include "host/config/app_config.hpp"
#include "host/files.hpp"
#include "host/folders.hpp"
#include "host/http/http_client.hpp"
#include "host/platform/instance_lock.hpp"
#include "host/platform/owned_file.hpp"
#include "host/platform/regular_file.hpp"
#include "host/save_health.hpp"
#include "host/url/url.hpp"

namespace quillmere {
namespace fs = std::filesystem;

namespace {
// One refresh at a time: the body goes to one temporary file, and each refresh compares against
// the catalog the other may be replacing.
std::mutex refresh_lock;

// The catalog is refused above what the program reads back from its snapshot, so a signed
// catalog too large to use never moves the version floor; a signature is a few hundred bytes.
GetLimits catalog_limits() {
  GetLimits limits;
  limits.max_body = kMaxReadBytes;
  limits.too_large = "The catalog is larger than the program can use (64 MiB).";
  return limits;
}

GetLimits signature_limits() {
  GetLimits limits;
  limits.max_body = 8 * 1024;
  limits.too_large = "The catalog signature is larger than a signature can be.";
  return limits;
}

// Reads an open file from its start, for the JSON reader.
class FileReadBuffer : public std::streambuf {
 public:
  explicit FileReadBuffer(platform::OwnedFile& file) : file_(file) {}
  const std::optional<std::string>& error() const { return error_; }

 private:
  int_type underflow() override {
    auto count = file_.read(buffer_.data(), buffer_.size());
    if (!count) error_ = count.error();
    if (!count || *count == 0) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + *count);
    return traits_type::to_int_type(buffer_[0]);
  }

  platform::OwnedFile& file_;
  std::vector<char> buffer_ = std::vector<char>(64 * 1024);
  std::optional<std::string> error_;
};

// The catalog as it arrives: written to a file of our own beside the snapshot and hashed for
// its signature, never held whole. The file goes again unless it becomes the snapshot.
class CatalogDownload {
 public:
  CatalogDownload() = default;
  CatalogDownload(const CatalogDownload&) = delete;
  CatalogDownload& operator=(const CatalogDownload&) = delete;
  ~CatalogDownload() {
    if (file_ && !kept_) file_->remove();
  }

  Status open(const fs::path& snapshot) {
    auto folder = platform::OwnedFolder::open(snapshot.parent_path());
    if (!folder) return fail(folder.error());
    name_ = temporary_sibling(snapshot).filename();
    // A refresh cut off by a crash leaves its file behind: it is made anew.
    if (auto removed = folder->remove_child(name_); !removed) return removed;
    auto file = platform::OwnedFile::open(*folder, name_, platform::OwnedFile::Open::create_new);
    if (!file) return fail(file.error());
    file_.emplace(std::move(*file));
    return {};
  }

  Status take(std::string_view chunk) {
    has_nul_ = has_nul_ || chunk.find('\0') != std::string_view::npos;
    hasher_.update(chunk);
    return file_->write(chunk);
  }

  // Whether the bytes are one JSON document, read back in chunks. The reader would take a NUL
  // byte for the end of the text, so a body holding one is no JSON at all.
  Result<bool> is_json() {
    if (has_nul_) return false;
    if (auto rewound = file_->rewind(); !rewound) return fail(rewound.error());
    FileReadBuffer buffer(*file_);
    std::istream in(&buffer);
    bool accepted = Json::accept(in);
    if (buffer.error()) return fail(*buffer.error());
    return accepted;
  }

  MinisignDigest digest() { return hasher_.finish(); }

  // Forces the bytes to the disk, then gives the file the snapshot's name.
  Status keep_as(const fs::path& name) {
    if (auto flushed = file_->flush(); !flushed) return flushed;
    if (auto renamed = file_->rename_to(name); !renamed) return renamed;
    kept_ = true;
    return {};
  }

 private:
  std::optional<platform::OwnedFile> file_;
  fs::path name_;
  MinisignHasher hasher_;
  bool has_nul_ = false;
  bool kept_ = false;
};

// Snapshot first, signature second: until the second rename the pair does not verify, so no
// reader takes the new body under the old signature.
Status replace_snapshot(const AppHandle& app, const fs::path& snapshot, CatalogDownload& body,
                        const std::string* signature) {
  auto kept = platform::check_data_folder_in_place(snapshot);
  if (kept) kept = body.keep_as(snapshot.filename());
  note_save(kept);
  if (!kept || !signature) return kept;
  auto signature_path = catalog_signature_path(app);
  if (!signature_path) return fail(signature_path.error());
  return replace_file_durably(*signature_path, *signature);
}

// The refreshed snapshot's version and digest, when its kept signature covers it under a
// configured key; the snapshot is hashed in chunks, never held whole.
struct HeldVersion {
  std::uint64_t version;
  MinisignDigest digest;
};
std::optional<HeldVersion> held_signed_version(const AppHandle& app, const AppConfig& config, const fs::path& snapshot) {
  auto signature_path = catalog_signature_path(app);
  if (!signature_path) return std::nullopt;
  auto signature_file = read_file(*signature_path);
  if (!signature_file) return std::nullopt;
  MinisignHasher hasher;
  auto read = platform::read_regular_file_in_chunks(snapshot, kMaxReadBytes,
                                                    [&](std::string_view chunk, std::uintmax_t) { hasher.update(chunk); });
  if (!read) return std::nullopt;
  auto digest = hasher.finish();
  auto signature = verify_catalog_digest(*signature_file, digest, config.catalog_public_keys);
  if (!signature) return std::nullopt;
  return HeldVersion{signature->version, digest};
}

enum class Verdict { Replace, Unchanged };

// The checks a signed catalog passes before anything is written, after its signature verified:
// newer than the held one (the same one again changes nothing), and not expired.
Result<Verdict> check_signed_catalog(const AppHandle& app, const AppConfig& config, const CatalogSignature& signature,
                                     const fs::path& snapshot, const MinisignDigest& digest) {
  auto held = held_signed_version(app, config, snapshot);
  // A crash between the two renames leaves a pair that does not verify; its signature still
  // says, under a configured key, which version had been reached.
  auto floor = held ? std::optional(held->version) : kept_signature_version(app, config);
  if (floor && (signature.version < *floor || (signature.version == *floor && (!held || digest != held->digest))))
    return fail("Catalog is older than the one already in use.");
  if (signature.expires <= std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()))
    return fail("Catalog has expired.");
  return floor && signature.version == *floor ? Verdict::Unchanged : Verdict::Replace;
}
}  // namespace

Result<std::string> refresh_catalog(const AppHandle& app, CatalogOwner& catalog) {
  AppConfig config = load_app_config(app);
  if (!config.is_database_mode()) return "html-mode";
  if (!config.database_url) return fail("Database URL is not configured.");
  auto url = parse_url(*config.database_url);
  if (!url) return fail("Database URL is invalid.");
  if (url->scheme() != "https") return fail("Database URL must use HTTPS.");
  auto snapshot = catalog_snapshot_path(app);
  if (!snapshot) return fail(snapshot.error());

  std::lock_guard guard(refresh_lock);
  if (auto in_place = platform::check_data_folder_in_place(*snapshot); !in_place) return fail(in_place.error());
  CatalogDownload body;
  if (auto opened = body.open(*snapshot); !opened) {
    note_save(opened);
    return fail(opened.error());
  }
  std::optional<std::string> write_error;  // a full disk is a failed save, not a network one
  auto response = http_get_streamed(url->href(), app.http, catalog_limits(), [&](std::string_view chunk) {
    auto taken = body.take(chunk);
    if (!taken) write_error = taken.error();
    return taken;
  });
  if (write_error) note_save(fail(*write_error));
  if (!response) return fail(response.error());
  if (auto status_error = http_status_error(response->status, response->reason, response->final_url))
    return fail(*status_error);
  auto is_json = body.is_json();
  if (!is_json) return fail(is_json.error());
  if (!*is_json) return fail("Catalog endpoint did not return JSON.");
  if (config.catalog_public_keys.empty()) {
    auto replaced = catalog.replace_files([&] { return replace_snapshot(app, *snapshot, body, nullptr); });
    if (!replaced) return fail(replaced.error());
    catalog.current(app);  // built here, on the refresh's task, not by the next request
    return "updated";
  }

  auto signature_file = http_get(url->href() + ".minisig", app.http, signature_limits());
  if (!signature_file) return fail(signature_file.error());
  if (http_status_error(signature_file->status, signature_file->reason, signature_file->final_url))
    return fail("Catalog signature is missing.");
  auto digest = body.digest();
  auto signature = verify_catalog_digest(signature_file->body, digest, config.catalog_public_keys);
  if (!signature) return fail(signature.error());
  auto verdict = check_signed_catalog(app, config, *signature, *snapshot, digest);
  if (!verdict) return fail(verdict.error());
  if (*verdict == Verdict::Replace) {
    auto replaced =
        catalog.replace_files([&] { return replace_snapshot(app, *snapshot, body, &signature_file->body); });
    if (!replaced) return fail(replaced.error());
    catalog.current(app);
  }
  return "updated";
}

}  // namespace quillmere
