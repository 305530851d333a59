/*
 * Finds a download's record and keeps its file path inside the downloads folder. Before the file
 * is opened it confirms the file is still the verified one: a cheap file-identity comparison comes
 * first, and a full SHA-256 pass runs only when the identity differs. After a successful hash the
 * identity is stored on the record, so the next check can skip hashing. Opening and running go
 * through the AppHandle's hooks when they are set, else through the platform calls.
 */
#include "install/package_file.hpp"

#include <algorithm>

#include "downloads/download_commands.hpp"
#include "downloads/package_eligibility.hpp"
#include "downloads/package_repair.hpp"
#include "host/folders.hpp"
#include "host/platform/open_path.hpp"
#include "host/platform/owned_file.hpp"
#include "host/platform/sha256.hpp"
#include "host/platform/utf8_path.hpp"

namespace quillmere {
namespace fs = std::filesystem;

std::optional<DownloadRecord> find_download(AppState& state, const std::string& id, bool ready_only) {
  // The result is a copy, so later changes to the downloads list do not reach it.
  return state.downloads.copy_first(
      [&](const DownloadRecord& r) { return r.id == id && (!ready_only || r.state == DownloadState::Ready); });
}

Result<fs::path> verified_package_path(const AppHandle& app, const DownloadRecord& record) {
  if (!record.file_path) return fail("Verified package is not available.");
  auto folder = downloads_folder(app);
  if (!folder) return folder;
  fs::path file = platform::path_from_utf8(*record.file_path);
  // A path leading outside the downloads folder is refused before any file is opened.
  if (!is_inside_folder(file, *folder)) return fail("Invalid package path.");
  return file;
}

namespace {
Result<std::string> digest_of(platform::OwnedFile& file) {
  // Reads in 1 MiB chunks (1 << 20 bytes), so memory stays fixed however large the package is.
  std::vector<char> chunk(1 << 20);
  Sha256Digest digest;
  for (;;) {
    auto count = file.read(chunk.data(), chunk.size());
    if (!count) return fail(count.error());
    // A read of zero bytes is the end of the file, and the digest is finished as hex.
    if (*count == 0) return digest.finish_hex();
    digest.update(std::string_view(chunk.data(), *count));
  }
}

void remember_verified(AppState& state, const std::string& id, VerifiedFile verified) {
  auto downloads = state.downloads.lock();
  // Only a record that is still ready gets the identity; one removed or failed meanwhile is left
  // alone.
  if (DownloadRecord* record = downloads.change(id); record && record->state == DownloadState::Ready)
    record->verified = std::move(verified);
}
}  // namespace

Status check_still_verified(const AppHandle& app, AppState& state, const DownloadRecord& record, const fs::path& package) {
  auto changed = [&] {
    mark_package_unusable(app, state, record.id, kPackageChanged);
    return fail(kPackageChanged);
  };
  auto folder = platform::OwnedFolder::open(package.parent_path());
  if (!folder) return fail(folder.error());
  auto file = platform::OwnedFile::open(*folder, package.filename(), platform::OwnedFile::Open::existing);
  // kNotOurFile counts as a changed package and marks the record; other open errors are passed on
  // without marking it.
  if (!file) return file.error() == platform::kNotOurFile ? changed() : fail(file.error());
  auto identity = file->identity();
  if (!identity) return fail(identity.error());
  // Same identity as at the last verification, so the hash is skipped.
  if (record.verified && record.verified->identity == *identity) return {};

  // Without a stored verification, for example after a restart, the expected hash comes from the
  // held catalog entry for this record.
  auto expected = record.verified ? std::optional(record.verified->sha256) : catalog_sha256(*state.catalog.held(app, state.runtime.tasks), record);
  if (!expected) return fail("The downloaded file can no longer be checked against the catalog. Download it again.");
  auto digest = digest_of(*file);
  if (!digest) return fail(digest.error());
  if (!same_digest(*digest, *expected)) return changed();
  // Checked once more: a second open of the same file needs no second hash.
  if (auto now = file->identity(); now && *now == *identity) remember_verified(state, record.id, {*now, *expected});
  return {};
}

Status open_with_os(const AppHandle& app, const fs::path& path) {
  // A hook set on the handle takes precedence over the platform opener.
  if (app.open_path) return app.open_path(path);
  return platform::open_path(path);
}

Result<platform::ProgramRun> run_with_os(const AppHandle& app, const fs::path& program, const std::string& arguments) {
  if (app.run_program) return app.run_program(program, arguments);
  return platform::run_program(program, arguments);
}

}  // namespace quillmere
