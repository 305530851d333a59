/*
 * Converts between UTF-16 and UTF-8 with two calls each: the first gets no buffer and returns the
 * size needed, and the second fills a string of that size.
 */
#include "host/platform/wide_text.hpp"

#include <windows.h>

namespace quillmere::platform {

std::string utf8_from_wide(std::wstring_view text) {
  // Empty input returns at once, because the system calls refuse a zero length.
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring wide_from_utf8(std::string_view text) {
  if (text.empty()) return {};
  int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

}  // namespace quillmere::platform
