#pragma once
// Files and folders the program makes inside its own folders (downloads, staging), reached only
// relative to a folder it opened and checked: a link, a FIFO, a device, a file of another user
// or (on Windows) a reparse point planted at a name is refused, never followed or waited on,
// and a folder swapped after the check changes nothing.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "host/platform/file_identity.hpp"
#include "host/result.hpp"

namespace quillmere::platform {

inline constexpr const char* kNotOurFile = "The file is not a regular file of this user.";
inline constexpr const char* kFileReplaced = "The file was replaced while it was in use.";

class OwnedFolder;

// One open regular file of this user, with its folder kept open beside it.
class OwnedFile {
 public:
  enum class Open {
    existing,    // the file must be there
    create_new,  // the name must be free
  };
  // On a missing file (Open::existing) the answer is the system's "No such file" text and
  // `missing` is set when given.
  static Result<OwnedFile> open(const OwnedFolder& folder, const std::filesystem::path& name, Open how,
                                bool* missing = nullptr);
  OwnedFile(OwnedFile&&) noexcept;
  OwnedFile& operator=(OwnedFile&&) noexcept;
  ~OwnedFile();

  Result<std::uint64_t> size() const;
  Result<FileIdentity> identity() const;
  // The bytes this user may still write on the file's volume.
  Result<std::uint64_t> free_space() const;
  // Reads from the current position; 0 at the end.
  Result<std::size_t> read(char* buffer, std::size_t capacity);
  // Writes all of `bytes` at the current position.
  Status write(std::string_view bytes);
  // Empties the file and writes from its start again.
  Status truncate();
  // The position moves to the end, for appending.
  Status seek_to_end();
  // The position moves to the start, for reading back what was written.
  Status rewind();
  // Forces the bytes to the disk.
  Status flush();
  // Gives this very file `new_name` in its folder, replacing a file of that name. Refused with
  // kFileReplaced when the name no longer leads to this file.
  Status rename_to(const std::filesystem::path& new_name);
  // Removes the name when it still leads to this file.
  void remove();

 private:
  struct Native;
  explicit OwnedFile(std::unique_ptr<Native> native);
  std::unique_ptr<Native> native_;
};

// One open folder. Children are made and opened relative to it.
class OwnedFolder {
 public:
  // The folder at `path` (links in the path the user chose are taken as they are); created with
  // its parents when missing.
  static Result<OwnedFolder> open(const std::filesystem::path& path);
  // The child folder `name`, made when missing (mode 0700 on Linux), never through a link, and
  // refused unless it is a folder of this user.
  Result<OwnedFolder> child(const std::filesystem::path& name) const;
  // Removes the child `name` with everything in it, never following a link; a missing one is
  // no error.
  Status remove_child(const std::filesystem::path& name) const;
  // True when `path` still leads to this folder.
  bool is_at(const std::filesystem::path& path) const;
  const std::filesystem::path& path() const;

  OwnedFolder(OwnedFolder&&) noexcept;
  OwnedFolder& operator=(OwnedFolder&&) noexcept;
  ~OwnedFolder();

 private:
  friend class OwnedFile;
  struct Native;
  explicit OwnedFolder(std::unique_ptr<Native> native);
  std::unique_ptr<Native> native_;
};

}  // namespace quillmere::platform
