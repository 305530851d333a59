#include "install/zip_staging.hpp"

#include <zip.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "host/folders.hpp"
#include "host/platform/owned_file.hpp"
#include "host/platform/private_folder.hpp"
#include "install/zip_entry_name.hpp"
#include "install/zip_entry_spans.hpp"

namespace quillmere {
namespace fs = std::filesystem;

namespace {

struct ArchiveDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct SourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
struct EntryClose {
  void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;
using Entry = std::unique_ptr<zip_file_t, EntryClose>;

class ZipError {
 public:
  ZipError() { zip_error_init(&error_); }
  explicit ZipError(int code) { zip_error_init_with_code(&error_, code); }
  ~ZipError() { zip_error_fini(&error_); }
  ZipError(const ZipError&) = delete;
  ZipError& operator=(const ZipError&) = delete;
  zip_error_t* get() { return &error_; }
  std::string text() { return zip_error_strerror(&error_); }

 private:
  zip_error_t error_;
};

constexpr size_t kCopyChunk = 256 * 1024;

std::string errno_text(const char* fallback) { return errno ? std::generic_category().message(errno) : fallback; }

// A download id names exactly one folder below the staging root, so a hand-edited history
// can never point staging at another place.
bool is_plain_folder_name(const std::string& id) {
  auto parts = safe_entry_parts(id);
  return parts && parts->size() == 1 && parts->front() == id && id.find(':') == std::string::npos;
}

Result<Archive> open_archive(const fs::path& package) {
  // Before the probe: Windows refuses to open a folder as a file with "Permission denied".
  std::error_code error;
  if (fs::is_directory(package, error)) return fail(std::generic_category().message(EISDIR));
  errno = 0;
  {
    std::ifstream probe(package, std::ios::binary);
    if (!probe) return fail(errno_text("The file could not be opened."));
  }

  auto end = read_zip_end(package);
  if (end && end->disagree) return fail("ZIP package's end records disagree.");
  if (end && end->largest_directory > kMaxZipCentralDirectoryBytes) return fail("ZIP package's list of files is too large.");
  ZipError zip_error;
  auto utf8 = package.u8string();
  // The archive library sees the bytes that were checked, up to the end of the comment, and no more.
  zip_int64_t length = end ? static_cast<zip_int64_t>(end->end) : -1;
  std::unique_ptr<zip_source_t, SourceFree> source(
      zip_source_file_create(reinterpret_cast<const char*>(utf8.c_str()), 0, length, zip_error.get()));
  if (!source) return fail("Cannot open ZIP package: " + zip_error.text());
  zip_t* archive = zip_open_from_source(source.get(), ZIP_RDONLY, zip_error.get());
  if (!archive) return fail("Cannot open ZIP package: " + zip_error.text());
  source.release();  // the archive owns it now
  return Archive(archive);
}

// Streams one entry into `target`. Never writes more than the entry declared, so the size
// limits hold even for an archive whose sizes lie.
// The file is made new in the folder that was opened and checked, never through a link.
Status copy_entry(zip_t* archive, zip_uint64_t index, std::uint64_t declared_size, const platform::OwnedFolder& folder,
                  const fs::path& name, std::vector<char>& buffer) {
  Entry entry(zip_fopen_index(archive, index, 0));
  if (!entry) return fail(zip_strerror(archive));
  // A later entry of the same name replaces the earlier one.
  if (auto removed = folder.remove_child(name); !removed) return removed;
  auto out = platform::OwnedFile::open(folder, name, platform::OwnedFile::Open::create_new);
  if (!out) return fail(out.error());
  std::uint64_t written = 0;
  for (;;) {
    zip_int64_t count = zip_fread(entry.get(), buffer.data(), buffer.size());
    if (count < 0) return fail(zip_file_strerror(entry.get()));
    if (count == 0) break;
    written += static_cast<std::uint64_t>(count);
    if (written > declared_size) return fail(ZipError(ZIP_ER_INCONS).text());
    if (auto wrote = out->write(std::string_view(buffer.data(), static_cast<size_t>(count))); !wrote) return wrote;
  }
  return {};
}

class Extraction {
 public:
  explicit Extraction(platform::OwnedFolder& folder) : folder_(folder), buffer_(kCopyChunk) {}

  Result<fs::path> run(const fs::path& package) {
    auto archive = open_archive(package);
    if (!archive) return fail(archive.error());
    zip_int64_t count = zip_get_num_entries(archive->get(), 0);
    if (count < 0) return fail("Cannot open ZIP package: " + std::string(zip_strerror(archive->get())));
    if (static_cast<std::uint64_t>(count) > kMaxZipEntries) return fail("ZIP package contains too many files.");
    auto entries = read_entries(archive->get(), static_cast<zip_uint64_t>(count));
    if (!entries) return fail(entries.error());
    if (auto apart = check_entries_apart(package, entries->size()); !apart) return fail(apart.error());
    for (zip_uint64_t index = 0; index < entries->size(); ++index)
      if (auto done = extract_entry(archive->get(), index, (*entries)[index]); !done) return fail(done.error());
    if (!installer_) return fail("This ZIP package does not contain setup.exe.");
    // The opener is handed a path: it must still lead to the folder the installer was written in.
    if (!installer_folder_ || !installer_folder_->is_at(installer_->parent_path()))
      return fail("The staging folder " + installer_->parent_path().string() + " is not private to this user.");
    return *installer_;
  }

 private:
  // The whole central directory is read and its declared sizes summed before anything is
  // written, so an archive over the limits is refused at once. Every entry counts, also the
  // ones that are skipped when unpacking.
  static Result<std::vector<zip_stat_t>> read_entries(zip_t* archive, zip_uint64_t count) {
    std::vector<zip_stat_t> entries(count);
    std::uint64_t total = 0;
    for (zip_uint64_t index = 0; index < count; ++index) {
      zip_stat_t& stat = entries[index];
      zip_stat_init(&stat);
      if (zip_stat_index(archive, index, ZIP_FL_ENC_STRICT, &stat) != 0) return fail(zip_strerror(archive));
      if (!(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE)) return fail(ZipError(ZIP_ER_INCONS).text());
      if (stat.size > UINT64_MAX - total) return fail("ZIP package is too large.");
      total += stat.size;
      if (total > kMaxZipExpandedBytes) return fail("ZIP package expands beyond the 2 GB safety limit.");
    }
    return entries;
  }

  // Entries that share bytes of the file let a small archive unpack to far more than it holds.
  static Status check_entries_apart(const fs::path& package, std::size_t count) {
    auto spans = read_zip_entry_spans(package);
    if (!spans || spans->size() != count) return fail("Cannot open ZIP package: " + ZipError(ZIP_ER_INCONS).text());
    if (any_spans_overlap(std::move(*spans))) return fail("ZIP package contains overlapping entries.");
    return {};
  }

  Status extract_entry(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat) {
    std::string_view name = stat.name;
    auto parts = safe_entry_parts(name);
    if (!parts) return {};
    std::vector<fs::path> names;
    for (const auto& part : *parts) names.emplace_back(std::u8string(part.begin(), part.end()));
    bool is_folder = names_directory(name);
    auto parent = make_folders(names, is_folder ? names.size() : names.size() - 1);
    if (!parent) return fail(parent.error());
    if (is_folder) return {};
    if (auto copied = copy_entry(archive, index, stat.size, **parent, names.back(), buffer_); !copied) return copied;
    if (equals_ignoring_ascii_case(parts->back(), "setup.exe")) {
      installer_ = (*parent)->path() / names.back();
      installer_folder_ = *parent;
    }
    return {};
  }

  // The folder of the first `depth` names, each made and opened relative to the one before.
  // Most entries share their folder with the one before; each is opened only once.
  Result<std::shared_ptr<platform::OwnedFolder>> make_folders(const std::vector<fs::path>& names, size_t depth) {
    fs::path key;
    std::shared_ptr<platform::OwnedFolder> current;
    for (size_t i = 0; i < depth; ++i) {
      key /= names[i];
      if (auto known = made_.find(key); known != made_.end()) {
        current = known->second;
        continue;
      }
      auto child = (current ? *current : folder_).child(names[i]);
      if (!child) return fail(child.error());
      current = std::make_shared<platform::OwnedFolder>(std::move(*child));
      made_.emplace(key, current);
    }
    if (!current) current = std::shared_ptr<platform::OwnedFolder>(&folder_, [](platform::OwnedFolder*) {});
    return current;
  }

  platform::OwnedFolder& folder_;
  std::vector<char> buffer_;
  std::map<fs::path, std::shared_ptr<platform::OwnedFolder>> made_;
  std::optional<fs::path> installer_;
  std::shared_ptr<platform::OwnedFolder> installer_folder_;
};

Result<platform::OwnedFolder> open_staging_root(const AppHandle& app) {
  // A temporary folder given to the host (headless host, tests) takes the place of the default.
  platform::PrivateFolderPlace place;
  if (app.folders.temp_folder) {
    if (auto created = create_folders(*app.folders.temp_folder); !created) return fail(created.error());
    place = {*app.folders.temp_folder, fs::path("Quillmere")};
  } else {
    auto found = platform::default_private_folder_place();
    if (!found) return fail(found.error());
    place = *found;
  }
  place.owned /= "install-staging";
  return platform::make_private_folder(place);
}

}  // namespace

Result<fs::path> staging_root(const AppHandle& app) {
  auto root = open_staging_root(app);
  if (!root) return fail(root.error());
  return root->path();
}

Result<fs::path> stage_zip_package(const AppHandle& app, const std::string& id, const fs::path& package) {
  if (!is_plain_folder_name(id)) return fail("This download's id cannot name a staging folder.");
  // Launches run as tasks, so two may come at once; they take turns, never writing the same
  // folder together.
  static std::mutex one_at_a_time;
  std::lock_guard turn(one_at_a_time);
  // Everything below the root is made relative to the root that was checked: swapping the root
  // or any folder in it for a link afterwards changes nothing.
  auto root = open_staging_root(app);
  if (!root) return fail(root.error());
  fs::path name(std::u8string(id.begin(), id.end()));
  if (auto removed = root->remove_child(name); !removed) return fail(removed.error());
  Result<fs::path> installer = fail("");
  {
    auto folder = root->child(name);
    if (!folder) return fail(folder.error());
    installer = Extraction(*folder).run(package);
  }  // closed before it is removed: Windows removes no folder that is open
  if (!installer) (void)root->remove_child(name);  // its own failure is ignored
  return installer;
}

}  // namespace quillmere
