// The plain Win32 part of the Windows window, run under Wine without a web view runtime: the
// window's sizes in logical pixels, its minimum size, and work posted from other threads
// running on the window's thread in call order.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "host/window/webview2/win32_window.hpp"

namespace quillmere {
namespace {

// Each case expects logical × dpi / 96: 1280 at 120 dpi is 1600, 820 at 144 is 1230, and 561 at
// 120 is 701.25, expected as 701, so the quarter pixel is dropped.
TEST(Win32Window, LogicalPixelsScaleWithTheDpi) {
  struct Case { int logical; unsigned dpi; int physical; };
  const Case cases[] = {{1280, 96, 1280}, {1280, 120, 1600}, {820, 144, 1230}, {740, 192, 1480}, {561, 120, 701}};
  for (const auto& c : cases) EXPECT_EQ(scale_for_dpi(c.logical, c.dpi), c.physical) << c.logical << "@" << c.dpi;
}

// Each case expects the outer size centred in the work area and cut to it where it is larger. In
// the first case (1366 − 1296) / 2 = 35 gives left 35 and right 1331, while the 859-pixel height
// exceeds 728 and is cut to 0..728. In the third case (1920 − 800) / 2 = 560 puts left at −1920 +
// 560 = −1360, and (1040 − 600) / 2 = 220 puts top at 40 + 220 = 260.
TEST(Win32Window, OpensWithinTheWorkAreaAndCentredInIt) {
  struct Case { SIZE outer; RECT work; RECT placed; };
  const Case cases[] = {
      // 1280 × 820 with its frame on a 1366 × 768 screen less a 40-pixel taskbar.
      {{1296, 859}, {0, 0, 1366, 728}, {35, 0, 1331, 728}},
      {{1296, 859}, {0, 0, 2560, 1560}, {632, 350, 1928, 1209}},
      // A second monitor to the left, taskbar at its top.
      {{800, 600}, {-1920, 40, 0, 1080}, {-1360, 260, -560, 860}},
  };
  for (const auto& c : cases) {
    const RECT placed = place_in_work_area(c.outer, c.work);
    EXPECT_EQ(placed.left, c.placed.left);
    EXPECT_EQ(placed.top, c.placed.top);
    EXPECT_EQ(placed.right, c.placed.right);
    EXPECT_EQ(placed.bottom, c.placed.bottom);
  }
}

// Each test gets a fresh window. The four numbers are the logical width and height it opens at and
// the logical minimum width and height, which the size test checks.
struct Win32WindowTest : ::testing::Test {
  void SetUp() override {
    auto created = Win32Window::create(L"Quillmere test", {1280, 820, 740, 560}, nullptr);
    ASSERT_TRUE(created) << created.error();
    window = std::move(*created);
    // The DPI is read from the created window, so the expected physical sizes follow whatever
    // monitor scale it landed on.
    dpi = GetDpiForWindow(window->handle());
  }
  // The client area in physical pixels, which is what scale_for_dpi's results are compared
  // against.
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

  // Counts on_resize calls so the test can check that the enforced minimum still reports a resize.
  int resized = 0;
  window->on_resize = [&](const RECT&) { ++resized; };
  window->show();
  // This asks for 200 × 150 outer pixels, far below the minimum, so the client area must come out
  // at exactly the scaled minimum of 740 × 560.
  SetWindowPos(window->handle(), nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(inner().cx, scale_for_dpi(740, dpi));
  EXPECT_EQ(inner().cy, scale_for_dpi(560, dpi));
  EXPECT_GT(resized, 0);
}

TEST_F(Win32WindowTest, WorkPostedFromOtherThreadsRunsOnTheWindowsThreadInOrder) {
  // The window was created on this thread in SetUp, so this thread is the window's thread.
  const DWORD window_thread = GetCurrentThreadId();
  std::vector<int> ran;
  bool all_on_window_thread = true;
  constexpr int kCount = 500;
  // One thread posts all 500 items. ran and all_on_window_thread are touched only inside posted
  // work, so they need no lock as long as that work runs on the window's thread.
  std::thread poster([&] {
    for (int i = 0; i < kCount; ++i)
      window->post([&, i] {
        ran.push_back(i);
        all_on_window_thread = all_on_window_thread && GetCurrentThreadId() == window_thread;
      });
  });
  // Pumps this thread's messages until all 500 items have run. A false result means the wait gave
  // up first.
  ASSERT_TRUE(pump_messages_until([&] { return ran.size() == kCount; }));
  poster.join();
  EXPECT_TRUE(all_on_window_thread);
  // The items must have run in posting order: item i at index i.
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(ran[i], i);
}

TEST_F(Win32WindowTest, FitsItsMonitorsWorkArea) {
  // cbSize must be set before GetMonitorInfoW fills the structure.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(window->handle(), MONITOR_DEFAULTTOPRIMARY), &monitor));
  RECT outer{};
  GetWindowRect(window->handle(), &outer);
  EXPECT_GE(outer.left, monitor.rcWork.left);
  EXPECT_GE(outer.top, monitor.rcWork.top);
  EXPECT_LE(outer.right, monitor.rcWork.right);
  EXPECT_LE(outer.bottom, monitor.rcWork.bottom);
}

// WM_CLOSE must reach on_close exactly once and leave the window alone, because destroying it is
// the owner's decision.
TEST_F(Win32WindowTest, AskingToCloseGoesToItsOwnerWhichDecides) {
  int asked = 0;
  window->on_close = [&] { ++asked; };
  SendMessageW(window->handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(asked, 1);
  EXPECT_NE(window->handle(), nullptr);  // still there until the owner destroys it
}

// Activation, moving and minimising must each reach their callback. on_shown is set before show(),
// and the vector must hold exactly {false, true}, so show() itself reports nothing and only
// minimise and restore do.
TEST_F(Win32WindowTest, ActivationMinimisingAndMovingAreReported) {
  int activated = 0, moved = 0;
  std::vector<bool> shown;
  window->on_activated = [&] { ++activated; };
  window->on_moved = [&] { ++moved; };
  window->on_shown = [&](bool visible) { shown.push_back(visible); };
  window->show();
  SendMessageW(window->handle(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_GT(activated, 0);
  SetWindowPos(window->handle(), nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_GT(moved, 0);
  ShowWindow(window->handle(), SW_MINIMIZE);
  ShowWindow(window->handle(), SW_RESTORE);
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

// Destroying the window must fire on_destroyed and clear the handle. Work posted afterwards is
// dropped, so draining the queue must not run it.
TEST_F(Win32WindowTest, ClosingTheWindowEndsItsWork) {
  bool destroyed = false;
  window->on_destroyed = [&] { destroyed = true; };
  DestroyWindow(window->handle());
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(window->handle(), nullptr);
  bool ran = false;
  window->post([&] { ran = true; });  // dropped, never run
  // Dispatches everything queued so that a dropped item would have had its chance to run.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace quillmere
