// A second start of the windowed program on Windows: it finds the data folder locked, brings the
// running instance's window to the front and ends. The running instance is played by this
// process: it holds the data folder's lock and owns the program's own Win32 window, minimised
// behind another window. Named as a Win32Window test: under Wine it needs a display.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "host/platform/folders.hpp"
#include "host/platform/instance_lock.hpp"
#include "host/platform/utf8_path.hpp"
#include "host/window/webview2/win32_window.hpp"
#include "tests/support/child_process.hpp"

namespace quillmere {
namespace {

using namespace std::chrono_literals;

// Runs this thread's messages until `done` holds: the other process's restore and activation
// arrive here as messages.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 20s) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

HWND make_other_window() {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"QuillmereTestOtherWindow";
  RegisterClassW(&window_class);
  return CreateWindowExW(0, window_class.lpszClassName, L"Another program", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300,
                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

std::filesystem::path beside_this_program(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::filesystem::path(std::wstring(path, length)).parent_path() / name;
}

TEST(Win32WindowSecondStart, BringsTheRunningWindowToTheFront) {
  auto program = beside_this_program(L"quillmere.exe");
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "quillmere.exe is not built beside the tests";
  auto data = platform::default_app_data_folder();
  ASSERT_TRUE(data) << data.error();
  std::filesystem::create_directories(*data);
  auto held = platform::hold_instance_lock(*data);
  ASSERT_TRUE(held && *held) << (held ? "another process holds the data folder" : held.error());

  auto window = Win32Window::create(L"Quillmere", {1280, 820, 740, 560}, nullptr);
  ASSERT_TRUE(window) << window.error();
  HWND running = (*window)->handle();
  bool shown_again = false;
  (*window)->on_shown = [&](bool shown) { shown_again = shown; };
  HWND other = make_other_window();
  ASSERT_TRUE(other);
  (*window)->show();
  ShowWindow(running, SW_SHOWMINIMIZED);
  ShowWindow(other, SW_SHOWNORMAL);
  SetForegroundWindow(other);
  ASSERT_TRUE(pump_until([&] { return GetForegroundWindow() == other && IsIconic(running); }))
      << "the other window never came to the front";

  testing::ChildProcess second({platform::utf8_from_path(program)});
  std::optional<int> status;
  ASSERT_TRUE(pump_until([&] { return (status = second.wait(0ms)).has_value(); })) << "the second start did not end";
  EXPECT_EQ(*status, 1);
  EXPECT_TRUE(second.read_all_stderr().starts_with("Quillmere is already running."));
  EXPECT_TRUE(pump_until([&] { return GetForegroundWindow() == running && !IsIconic(running) && shown_again; }))
      << "the running window stayed behind";
  DestroyWindow(other);
}

}  // namespace
}  // namespace quillmere
