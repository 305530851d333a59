#pragma once
// The ".part" file a transfer writes: opened for appending (resume) or truncated (fresh start),
// written through a large buffer, failures worded by the operating system.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "downloads/sha256_digest.hpp"
#include "host/result.hpp"

namespace quillmere {

// "App-1.0.exe" -> "App-1.0.exe.part"; a name without extension gets "bin.part".
std::filesystem::path partial_path_for(const std::filesystem::path& final_path);

class PartialFile {
 public:
  static Result<PartialFile> open(const std::filesystem::path& path, bool append);
  // Writes all of `bytes`; an interrupted write is retried.
  Status write(std::string_view bytes);
  // Flushes, forces the bytes to the disk and closes: once this succeeds a power cut cannot
  // leave the file shorter or emptier than what was written.
  Status close();

 private:
  struct Close {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::vector<char>> buffer_;  // outlives the file, which flushes from it
  std::unique_ptr<std::FILE, Close> file_;
};

// Feeds the file's whole content to the digest in bounded chunks, never holding it whole.
// `stop` is asked between chunks; the answer is false when it said yes.
Result<bool> feed_file_to_digest(const std::filesystem::path& path, Sha256Digest& digest,
                                 const std::function<bool()>& stop);

}  // namespace quillmere
