/*
 * Turns Windows error codes into the system's own sentence in UTF-8. Codes of the system category
 * go through FormatMessageW's wide text. Codes of any other category keep the library's message.
 */
#include "host/platform/system_error_text.hpp"

#include <windows.h>

#include "host/platform/wide_text.hpp"

namespace quillmere::platform {

namespace {
std::string windows_error_text(DWORD code) {
  wchar_t* buffer = nullptr;
  // The system allocates the buffer and writes its address through the pointer argument, hence the
  // cast, and the buffer is freed with LocalFree. Inserts are ignored because no arguments are
  // passed.
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // With no text, code 1234 reads as "Windows error 1234."
  if (length == 0 || buffer == nullptr) return "Windows error " + std::to_string(code) + ".";
  std::wstring text(buffer, length);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  return utf8_from_wide(text);
}
}  // namespace

std::string system_error_text(const std::error_code& error) {
  if (error.category() == std::system_category()) return windows_error_text(static_cast<DWORD>(error.value()));
  return error.message();
}

std::string last_system_error_text() { return windows_error_text(GetLastError()); }

std::error_code path_not_found_error() { return std::error_code(ERROR_PATH_NOT_FOUND, std::system_category()); }

}  // namespace quillmere::platform
