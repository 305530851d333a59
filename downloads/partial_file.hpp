#pragma once
// The ".part" file a transfer writes, held open from the start of the run to the rename that
// makes it the package: opened in the downloads folder without following links, only as a
// regular file of this user, and created exclusively on a fresh start.
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "host/platform/sha256.hpp"
#include "host/platform/owned_file.hpp"
#include "host/result.hpp"

namespace quillmere {

// "App-1.0.exe" -> "App-1.0.exe.part"; a name without extension gets "bin.part".
std::filesystem::path partial_path_for(const std::filesystem::path& final_path);

class PartialFile {
 public:
  // The existing file `name` in `folder`, or none when nothing has that name.
  static Result<std::optional<PartialFile>> open_existing(const platform::OwnedFolder& folder,
                                                          const std::filesystem::path& name);
  // A new file `name`; refused when the name is taken.
  static Result<PartialFile> create(const platform::OwnedFolder& folder, const std::filesystem::path& name);

  Result<std::uint64_t> size();
  // Bytes written but still waiting in the buffer.
  std::uint64_t buffered() const { return buffer_.size(); }
  Result<std::uint64_t> free_space() const { return file_.free_space(); }
  Result<platform::FileIdentity> identity() const { return file_.identity(); }
  // Feeds the file's whole content to the digest in bounded chunks, never holding it whole.
  // `stop` is asked between chunks; the answer is false when it said yes. Ends at the file's end.
  Result<bool> feed_to_digest(Sha256Digest& digest, const std::function<bool()>& stop);
  // Appends from the file's end on (a resume) or writes it anew from its start.
  Status prepare_writing(bool append);
  // Writes all of `bytes` through a large buffer.
  Status write(std::string_view bytes);
  // Writes out the buffer, so that a stopped or failed run keeps every byte it received.
  Status write_out();
  // Writes out the buffer and forces the bytes to the disk: once this succeeds a power cut cannot
  // leave the file shorter or emptier than what was written.
  Status flush();
  // Gives this file, the one that was hashed, its final name in the same folder.
  Status rename_to(const std::filesystem::path& final_name);
  // Removes the file when its name still leads to it.
  void discard();

 private:
  explicit PartialFile(platform::OwnedFile file);
  platform::OwnedFile file_;
  std::vector<char> buffer_;
};

}  // namespace quillmere
