// The one-instance lock on Windows: a file in the data folder held without sharing, which no
// other program of the session can take by guessing a name.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/platform/instance_lock.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere {
namespace {

// The name an earlier lock was known by: a hash of the folder's lower-cased path.
std::wstring predictable_name(const std::filesystem::path& folder) {
  std::wstring text = std::filesystem::absolute(folder).lexically_normal().wstring();
  CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  std::uint64_t hash = 1469598103934665603ull;
  for (wchar_t c : text) {
    hash ^= static_cast<std::uint16_t>(c == L'/' ? L'\\' : c);
    hash *= 1099511628211ull;
  }
  wchar_t digits[17];
  std::swprintf(digits, 17, L"%016llx", static_cast<unsigned long long>(hash));
  return std::wstring(digits);
}

TEST(Win32InstanceLock, ANameTakenFirstByAnotherProgramNeverStopsTheStart) {
  testing::TempFolder folder;
  auto data = folder / "data";
  std::filesystem::create_directories(data);
  std::vector<HANDLE> squatted;
  for (const wchar_t* prefix : {L"Local\\Quillmere-data-", L"Global\\Quillmere-data-", L"Quillmere-data-"})
    squatted.push_back(CreateMutexW(nullptr, TRUE, (prefix + predictable_name(data)).c_str()));
  auto held = platform::hold_instance_lock(data);
  ASSERT_TRUE(held) << held.error();
  EXPECT_TRUE(*held);
  // What holds the folder is its lock file, open without sharing: nobody else opens it.
  HANDLE other = CreateFileW((data / L"instance.lock").c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(other, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  for (HANDLE mutex : squatted)
    if (mutex) CloseHandle(mutex);
}

}  // namespace
}  // namespace quillmere
