// The plain Win32 part of the Windows window, run under Wine without a web view runtime: the
// window's sizes in logical pixels, its minimum size, and work posted from other threads
// running on the window's thread in call order.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "host/window/webview2/win32_window.hpp"

namespace quillmere {
namespace {

TEST(Win32Window, LogicalPixelsScaleWithTheDpi) {
  struct Case { int logical; unsigned dpi; int physical; };
  const Case cases[] = {{1280, 96, 1280}, {1280, 120, 1600}, {820, 144, 1230}, {740, 192, 1480}, {561, 120, 701}};
  for (const auto& c : cases) EXPECT_EQ(scale_for_dpi(c.logical, c.dpi), c.physical) << c.logical << "@" << c.dpi;
}

struct Win32WindowTest : ::testing::Test {
  void SetUp() override {
    auto created = Win32Window::create(L"Quillmere test", {1280, 820, 740, 560}, nullptr);
    ASSERT_TRUE(created) << created.error();
    window = std::move(*created);
    dpi = GetDpiForWindow(window->handle());
  }
  SIZE inner() const {
    RECT area = window->client_rect();
    return SIZE{area.right - area.left, area.bottom - area.top};
  }
  std::unique_ptr<Win32Window> window;
  unsigned dpi = 96;
};

TEST_F(Win32WindowTest, OpensAtItsLogicalSizeAndKeepsItsMinimum) {
  EXPECT_EQ(inner().cx, scale_for_dpi(1280, dpi));
  EXPECT_EQ(inner().cy, scale_for_dpi(820, dpi));

  int resized = 0;
  window->on_resize = [&](const RECT&) { ++resized; };
  window->show();
  SetWindowPos(window->handle(), nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(inner().cx, scale_for_dpi(740, dpi));
  EXPECT_EQ(inner().cy, scale_for_dpi(560, dpi));
  EXPECT_GT(resized, 0);
}

TEST_F(Win32WindowTest, WorkPostedFromOtherThreadsRunsOnTheWindowsThreadInOrder) {
  const DWORD window_thread = GetCurrentThreadId();
  std::vector<int> ran;
  bool all_on_window_thread = true;
  constexpr int kCount = 500;
  std::thread poster([&] {
    for (int i = 0; i < kCount; ++i)
      window->post([&, i] {
        ran.push_back(i);
        all_on_window_thread = all_on_window_thread && GetCurrentThreadId() == window_thread;
      });
  });
  ASSERT_TRUE(pump_messages_until([&] { return ran.size() == kCount; }));
  poster.join();
  EXPECT_TRUE(all_on_window_thread);
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(ran[i], i);
}

TEST_F(Win32WindowTest, ClosingTheWindowEndsItsWork) {
  bool destroyed = false;
  window->on_destroyed = [&] { destroyed = true; };
  DestroyWindow(window->handle());
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(window->handle(), nullptr);
  bool ran = false;
  window->post([&] { ran = true; });  // dropped, never run
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace quillmere
