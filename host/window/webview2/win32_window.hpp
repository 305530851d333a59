#pragma once
// The plain Win32 part of the Windows window: a top-level window sized in logical pixels for the
// DPI of the monitor it opens on, held to a minimum inner size, and a queue that runs work on the
// window's thread. Nothing here needs the web view runtime.
#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "host/result.hpp"

namespace quillmere {

// Physical pixels for `logical` pixels at `dpi` (96 is 100 %), rounded to the nearest.
int scale_for_dpi(int logical, unsigned dpi);

struct Win32WindowSizes {
  int width = 0, height = 0;          // inner size at creation, logical pixels
  int min_width = 0, min_height = 0;  // smallest inner size, logical pixels
};

// Where a window of `outer` size opens on a monitor whose work area is `work`: no larger than
// the work area, centred in it.
RECT place_in_work_area(SIZE outer, const RECT& work);

class Win32Window {
 public:
  // Creates the window hidden, sized for the DPI of its monitor and held within its work area,
  // on the calling thread.
  static Result<std::unique_ptr<Win32Window>> create(const std::wstring& title, Win32WindowSizes sizes, HICON icon);
  ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  HWND handle() const { return window_; }
  void show();
  RECT client_rect() const;
  // Text painted in the middle of the window while nothing covers it ("" for none).
  void set_placeholder(std::wstring text);
  // Runs `work` on the window's thread, in call order; safe from any thread. Work posted after
  // the window is gone never runs.
  void post(std::function<void()> work);

  // Called on the window's thread whenever the inner area changes size.
  std::function<void(const RECT&)> on_resize;
  // Called on the window's thread when the window is destroyed.
  std::function<void()> on_destroyed;
  // Called when the user asks to close the window; without it the window is destroyed at once.
  std::function<void()> on_close;
  // Called when the window becomes the active one or gets the keyboard focus.
  std::function<void()> on_activated;
  // Called when the window is minimised (false) and shown again (true).
  std::function<void(bool shown)> on_shown;
  // Called when the window moves on the screen.
  std::function<void()> on_moved;

 private:
  explicit Win32Window(Win32WindowSizes sizes) : sizes_(sizes) {}
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  void run_posted();
  SIZE outer_size(int inner_width, int inner_height) const;
  RECT work_area() const;
  void paint();

  HWND window_ = nullptr;
  Win32WindowSizes sizes_;
  std::mutex posted_lock_;
  std::deque<std::function<void()>> posted_;
  bool wake_pending_ = false;
  std::wstring placeholder_;
  bool minimized_ = false;
};

// Runs the calling thread's message loop until WM_QUIT.
void run_message_loop();
// Dispatches the calling thread's messages until `done()` holds. False when WM_QUIT came first
// (it is posted again for the outer loop).
bool pump_messages_until(const std::function<bool()>& done);

}  // namespace quillmere
