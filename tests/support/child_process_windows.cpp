// The Windows child process: CreateProcessW with anonymous pipes. Anonymous pipes cannot wait
// with a timeout, so reads poll PeekNamedPipe.
#ifdef _WIN32
#include <windows.h>

#include <stdexcept>
#include <thread>

#include "host/platform/wide_text.hpp"
#include "tests/support/child_process.hpp"

namespace quillmere::testing {

namespace {

// One argument quoted as CommandLineToArgvW and the C runtime read it back.
std::wstring quoted(const std::wstring& argument) {
  // A non-empty argument with no space, tab or quote is passed as it is. An empty one becomes ""
  // so that it still counts as an argument.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring text = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, plus one more to escape the quote: a\"b becomes
    // "a\\\"b". Other backslashes stay as they are.
    text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    text += c;
  }
  text.append(backslashes * 2, L'\\');
  return text + L"\"";
}

void close(void*& handle) {
  if (handle) CloseHandle(handle);
  // Nulling the handle makes a second close do nothing.
  handle = nullptr;
}

// Bytes waiting in the pipe, or nothing once the writer has gone and the pipe is empty.
std::optional<DWORD> available(void* pipe) {
  DWORD bytes = 0;
  // PeekNamedPipe fails once the writer has closed and nothing is left to read, and that becomes
  // nullopt.
  if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &bytes, nullptr)) return std::nullopt;
  return bytes;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE child_in = nullptr, child_out = nullptr, child_err = nullptr;
  if (!CreatePipe(&child_in, &stdin_, &inherit, 0) || !CreatePipe(&stdout_, &child_out, &inherit, 0) ||
      !CreatePipe(&stderr_, &child_err, &inherit, 0))
    throw std::runtime_error("pipe");
  // Only the child's ends stay inheritable. If the child inherited our stdin write end, its input
  // would never close.
  for (void* ours : {stdin_, stdout_, stderr_}) SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
  std::wstring line;
  for (const auto& part : command) line += (line.empty() ? L"" : L" ") + quoted(platform::wide_from_utf8(part));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_in;
  startup.hStdOutput = child_out;
  startup.hStdError = child_err;
  PROCESS_INFORMATION info{};
  // The standard handles are passed only because inheritance is TRUE. CreateProcessW may modify
  // the command line, so it needs the writable line.data().
  BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                &startup, &info);
  // The parent drops the child's ends so that PeekNamedPipe reports the end once the child exits.
  CloseHandle(child_in);
  CloseHandle(child_out);
  CloseHandle(child_err);
  if (!started) throw std::runtime_error("cannot start " + command[0]);
  CloseHandle(info.hThread);
  process_ = info.hProcess;
}

ChildProcess::~ChildProcess() {
  close_input();
  if (!status_) kill();
  close(stdout_);
  close(stderr_);
  close(process_);
}

void ChildProcess::write(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // Each write is capped at 1 MiB so that the size fits in a DWORD.
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20)), written = 0;
    if (!WriteFile(stdin_, bytes.data() + done, chunk, &written, nullptr) || written == 0)
      throw std::runtime_error("write to child failed");
    done += written;
  }
}

void ChildProcess::close_input() { close(stdin_); }

// Checks the pipe every millisecond. It reads only what is already waiting, so ReadFile never
// blocks, and it checks the deadline only while the pipe is empty.
std::optional<std::string> ChildProcess::read_line(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (auto line = take_buffered_line()) return line;
    auto waiting = available(stdout_);
    if (!waiting) return std::nullopt;
    if (*waiting == 0) {
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    char chunk[65536];
    DWORD count = 0;
    if (!ReadFile(stdout_, chunk, std::min<DWORD>(*waiting, sizeof chunk), &count, nullptr) || count == 0)
      return std::nullopt;
    buffer_.append(chunk, count);
  }
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
  if (status_) return status_;
  if (WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  // The exit code is kept unchanged; after kill it is 137, the same as SIGKILL gives on POSIX.
  status_ = static_cast<int>(code);
  return status_;
}

std::string ChildProcess::read_all_stderr() {
  std::string text;
  auto quiet_since = std::chrono::steady_clock::now();
  // Reads until the writer has gone, or until 2 seconds pass with nothing new. quiet_since is
  // reset after each chunk.
  while (auto waiting = available(stderr_)) {
    if (*waiting == 0) {
      if (std::chrono::steady_clock::now() - quiet_since > std::chrono::seconds(2)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    char chunk[4096];
    DWORD count = 0;
    if (!ReadFile(stderr_, chunk, std::min<DWORD>(*waiting, sizeof chunk), &count, nullptr) || count == 0) break;
    text.append(chunk, count);
    quiet_since = std::chrono::steady_clock::now();
  }
  return text;
}

void ChildProcess::kill() {
  if (status_ || !process_) return;
  TerminateProcess(process_, 137);
  wait(std::chrono::seconds(5));
}

}  // namespace quillmere::testing
#endif
