// Stands in for what the system's opener starts in the window tier: an installer the program runs
// (served as the package, so it is what Install opens) and the browser registered for https
// links. Appends its command line as one UTF-8 line to the file QUILLMERE_OPENED_LOG names.
#include <windows.h>

#include <cstdio>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  wchar_t log[MAX_PATH * 2];
  if (!GetEnvironmentVariableW(L"QUILLMERE_OPENED_LOG", log, MAX_PATH * 2)) return 2;
  const wchar_t* line = GetCommandLineW();
  const int size = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
  std::string text(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, line, -1, text.data(), size, nullptr, nullptr);
  FILE* file = _wfopen(log, L"ab");
  if (!file) return 3;
  std::fprintf(file, "%s\n", text.c_str());
  std::fclose(file);
  return 0;
}
