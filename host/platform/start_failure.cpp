#include "host/platform/start_failure.hpp"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>

#include "host/platform/wide_text.hpp"
#endif

namespace quillmere::platform {

void report_start_failure(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
#ifdef _WIN32
  MessageBoxW(nullptr, wide_from_utf8(message).c_str(), L"Quillmere", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
#endif
}

}  // namespace quillmere::platform
