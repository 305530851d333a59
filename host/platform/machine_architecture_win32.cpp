#include "host/platform/machine_architecture.hpp"

#include <windows.h>

namespace quillmere::platform {

namespace {
using IsWow64Process2Function = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);

// Windows 10 1709 and later: the native machine even when this process is emulated.
bool native_machine_from_wow64(USHORT& machine) {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (!kernel) return false;
  auto function = reinterpret_cast<IsWow64Process2Function>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process2")));
  USHORT process = 0;
  return function && function(GetCurrentProcess(), &process, &machine);
}
}  // namespace

std::string machine_architecture() {
  USHORT machine = 0;
  if (native_machine_from_wow64(machine)) return machine == IMAGE_FILE_MACHINE_ARM64 ? "arm64" : "x64";
  // Older systems cannot emulate x64 on ARM64, so the native system information is true there.
  SYSTEM_INFO info{};
  GetNativeSystemInfo(&info);
  return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM64 ? "arm64" : "x64";
}

}  // namespace quillmere::platform
