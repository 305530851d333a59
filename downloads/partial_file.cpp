#include "downloads/partial_file.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "host/platform/durable_file.hpp"

namespace quillmere {
namespace fs = std::filesystem;

namespace {
constexpr size_t kWriteBuffer = 1 << 20;
constexpr size_t kReadChunk = 1 << 20;

std::string errno_text(const char* fallback) { return errno ? std::generic_category().message(errno) : fallback; }
}  // namespace

fs::path partial_path_for(const fs::path& final_path) {
  fs::path partial = final_path;
  std::string extension = final_path.extension().string();
  if (extension.empty()) partial.replace_extension(".bin.part");
  else partial.replace_extension(extension + ".part");
  return partial;
}

Result<PartialFile> PartialFile::open(const fs::path& path, bool append) {
  errno = 0;
#ifdef _WIN32
  std::FILE* raw = _wfopen(path.c_str(), append ? L"ab" : L"wb");
#else
  std::FILE* raw = std::fopen(path.c_str(), append ? "ab" : "wb");
#endif
  if (!raw) return fail(errno_text("The partial file could not be opened."));
  PartialFile file;
  file.file_.reset(raw);
  file.buffer_ = std::make_unique<std::vector<char>>(kWriteBuffer);
  std::setvbuf(raw, file.buffer_->data(), _IOFBF, file.buffer_->size());
  return file;
}

Status PartialFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    errno = 0;
    size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file_.get());
    bytes.remove_prefix(written);
    if (bytes.empty()) break;
    if (errno != EINTR) return fail(errno_text("The partial file could not be written."));
    std::clearerr(file_.get());
  }
  return {};
}

Status PartialFile::close() {
  if (!file_) return {};
  errno = 0;
  int flushed = std::fflush(file_.get());
  if (flushed == 0 && !platform::flush_descriptor(fileno(file_.get()))) flushed = -1;
  int saved = errno;
  int closed = std::fclose(file_.release());
  if (flushed != 0 || closed != 0) {
    errno = flushed != 0 ? saved : errno;
    return fail(errno_text("The partial file could not be written."));
  }
  return {};
}

Result<bool> feed_file_to_digest(const fs::path& path, Sha256Digest& digest, const std::function<bool()>& stop) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(errno_text("The partial file could not be read."));
  std::vector<char> chunk(kReadChunk);
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    digest.update(std::string_view(chunk.data(), static_cast<size_t>(in.gcount())));
    if (stop()) return false;
  }
  if (in.bad()) return fail(errno_text("The partial file could not be read."));
  return true;
}

}  // namespace quillmere
