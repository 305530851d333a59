#include "downloads/partial_file.hpp"

#include <fcntl.h>

#include <cerrno>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quillmere {
namespace fs = std::filesystem;

namespace {
constexpr size_t kWriteBuffer = 1 << 20;
constexpr size_t kReadChunk = 1 << 20;

std::string errno_text(const char* fallback) { return errno ? std::generic_category().message(errno) : fallback; }

// fsync on Linux; _commit is FlushFileBuffers on Windows.
int sync_descriptor(int descriptor) {
#ifdef _WIN32
  return _commit(descriptor);
#else
  return fsync(descriptor);
#endif
}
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
  if (flushed == 0) flushed = sync_descriptor(fileno(file_.get()));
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

Status sync_file(const fs::path& path) {
  errno = 0;
#ifdef _WIN32
  int descriptor = _wopen(path.c_str(), _O_RDWR | _O_BINARY);
#else
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
  if (descriptor < 0) return fail(errno_text("The partial file could not be opened."));
  int synced = sync_descriptor(descriptor);
  int saved = errno;
#ifdef _WIN32
  _close(descriptor);
#else
  ::close(descriptor);
#endif
  if (synced != 0) {
    errno = saved;
    return fail(errno_text("The partial file could not be written."));
  }
  return {};
}

}  // namespace quillmere
