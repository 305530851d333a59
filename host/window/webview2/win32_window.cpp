/*
 * Creates the main top-level window and runs its thread's message loop. After creation, a static
 * procedure replaces the default one; it finds the owning object through GWLP_USERDATA and routes
 * messages to handle(), which calls whichever callbacks the owner set. post() lets any thread
 * queue work that runs on the window's thread under one private message. The queue and the handle
 * share a lock, so nothing is queued after WM_DESTROY. Sizes are given in logical units, scaled by
 * the window's DPI and fitted into its monitor's work area.
 */
#include "host/window/webview2/win32_window.hpp"

#include <algorithm>

#include "host/platform/system_error_text.hpp"

namespace quillmere {
namespace {

constexpr const wchar_t* kWindowClass = L"QuillmereMainWindow";
constexpr UINT kRunPosted = WM_APP + 1;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExtendedStyle = 0;

std::string last_error_text() {
  return platform::system_error_text(std::error_code(static_cast<int>(GetLastError()), std::system_category()));
}

bool register_class() {
  // A static local is initialised once, even across threads, so the class is registered at most
  // once; a class that already exists also counts as success.
  static const bool registered = [] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = DefWindowProcW;  // replaced per window once it has its owner
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszClassName = kWindowClass;
    return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

}  // namespace

// MulDiv multiplies before dividing and rounds, e.g. 800 logical units at 144 DPI give 800 * 144 /
// 96 = 1200 pixels.
int scale_for_dpi(int logical, unsigned dpi) { return MulDiv(logical, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI); }

// Each side is clamped to the work area, then the window is centred: 1200x900 in {0,0,1920,1040}
// gives left 360, top 70, right 1560, bottom 970.
RECT place_in_work_area(SIZE outer, const RECT& work) {
  const LONG width = std::min(outer.cx, work.right - work.left);
  const LONG height = std::min(outer.cy, work.bottom - work.top);
  const LONG left = work.left + (work.right - work.left - width) / 2;
  const LONG top = work.top + (work.bottom - work.top - height) / 2;
  return RECT{left, top, left + width, top + height};
}

Result<std::unique_ptr<Win32Window>> Win32Window::create(const std::wstring& title, Win32WindowSizes sizes, HICON icon) {
  if (!register_class()) return fail("The main window could not be created: " + last_error_text());
  std::unique_ptr<Win32Window> owner(new Win32Window(sizes));
  HWND window = CreateWindowExW(kExtendedStyle, kWindowClass, title.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) return fail("The main window could not be created: " + last_error_text());
  owner->window_ = window;
  // The user data is stored before the procedure is swapped, so the first message routed through
  // procedure already finds its owner; messages sent during CreateWindowExW went to
  // DefWindowProcW.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner.get()));
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Window::procedure));
  if (icon) {
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
  // The window now knows its monitor, and with it the DPI its logical sizes scale by and the work
  // area (the screen less the taskbar) it must fit in.
  const RECT placed = place_in_work_area(owner->outer_size(sizes.width, sizes.height), owner->work_area());
  SetWindowPos(window, nullptr, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  return owner;
}

// The user data is cleared first, so messages sent while the window is destroyed reach
// DefWindowProcW rather than an object being torn down. After WM_DESTROY, window_ is already null
// and nothing happens here.
Win32Window::~Win32Window() {
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void Win32Window::show() {
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
}

RECT Win32Window::work_area() const {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // Without monitor information, a 65536-pixel square leaves sizes effectively unclamped.
  if (!GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor)) return RECT{0, 0, 1 << 16, 1 << 16};
  return monitor.rcWork;
}

void Win32Window::set_placeholder(std::wstring text) {
  placeholder_ = std::move(text);
  // Erasing repaints the class background, so old text disappears and an empty string shows
  // nothing.
  if (window_) InvalidateRect(window_, nullptr, TRUE);
}

void Win32Window::paint() {
  PAINTSTRUCT paint{};
  HDC context = BeginPaint(window_, &paint);
  if (!placeholder_.empty()) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    HFONT font = nullptr;
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, GetDpiForWindow(window_))) {
      // lfHeight is usually negative (character height); integer scaling keeps the sign, e.g. -12
      // becomes -18.
      metrics.lfMessageFont.lfHeight = metrics.lfMessageFont.lfHeight * 3 / 2;
      font = CreateFontIndirectW(&metrics.lfMessageFont);
    }
    HGDIOBJ previous = font ? SelectObject(context, font) : nullptr;
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, GetSysColor(COLOR_WINDOWTEXT));
    RECT area = client_rect();
    DrawTextW(context, placeholder_.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The previous font goes back into the context before the created one is deleted, because a
    // selected font must not be deleted.
    if (font) {
      SelectObject(context, previous);
      DeleteObject(font);
    }
  }
  EndPaint(window_, &paint);
}

RECT Win32Window::client_rect() const {
  RECT rect{};
  GetClientRect(window_, &rect);
  return rect;
}

SIZE Win32Window::outer_size(int inner_width, int inner_height) const {
  const unsigned dpi = GetDpiForWindow(window_);
  RECT rect{0, 0, scale_for_dpi(inner_width, dpi), scale_for_dpi(inner_height, dpi)};
  // Adds the frame and caption of kStyle at the window's DPI to the scaled client size.
  AdjustWindowRectExForDpi(&rect, kStyle, FALSE, kExtendedStyle, dpi);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void Win32Window::post(std::function<void()> work) {
  std::lock_guard guard(posted_lock_);
  // Once WM_DESTROY has nulled the handle, work posted from any thread is dropped.
  if (!window_) return;
  posted_.push_back(std::move(work));
  if (wake_pending_) return;
  // Only one wake-up message is in flight at a time. If PostMessageW fails, the flag stays false
  // and the work stays queued, so the next post() tries again.
  wake_pending_ = PostMessageW(window_, kRunPosted, 0, 0) != FALSE;
}

// Each wake-up runs everything queued so far; work queued meanwhile asks for the next one.
void Win32Window::run_posted() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard guard(posted_lock_);
    // The queue is swapped under the lock and run outside it, so queued work may call post()
    // itself without deadlocking; such work waits for the next wake-up.
    batch.swap(posted_);
    wake_pending_ = false;
  }
  for (auto& work : batch) work();
}

LRESULT CALLBACK Win32Window::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // The pointer is null before create() stores it and after destruction clears it.
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  return self->handle(message, wparam, lparam);
}

LRESULT Win32Window::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kRunPosted:
      run_posted();
      return 0;
    case WM_GETMINMAXINFO: {
      // The minimum, unless the work area itself is smaller.
      const RECT work = work_area();
      const SIZE minimum = outer_size(sizes_.min_width, sizes_.min_height);
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      // Even at minimum size, the window cannot be dragged larger than its work area.
      info->ptMinTrackSize = POINT{std::min(minimum.cx, work.right - work.left), std::min(minimum.cy, work.bottom - work.top)};
      return 0;
    }
    case WM_PAINT:
      paint();
      return 0;
    case WM_CLOSE:
      // Without an on_close callback, the default handling destroys the window.
      if (!on_close) break;
      on_close();
      return 0;
    case WM_ACTIVATE: {
      // The system's own handling first: it gives the window the focus the web view then takes.
      const LRESULT result = DefWindowProcW(window_, message, wparam, lparam);
      // A nonzero high word means the window is minimized, so activation while minimized does not
      // move focus.
      if (LOWORD(wparam) != WA_INACTIVE && !HIWORD(wparam) && on_activated) on_activated();
      return result;
    }
    case WM_SETFOCUS:
      if (on_activated) on_activated();
      return 0;
    case WM_MOVE:
      if (on_moved) on_moved();
      return 0;
    // The system's suggested rectangle keeps the window at the same physical proportions on the
    // new monitor.
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      // Visibility is reported only on changes: SIZE_MINIMIZED reports hidden; the next size while
      // minimized_ is true reports shown. Plain resizes skip this, and no bounds are sent while
      // minimized.
      if (wparam == SIZE_MINIMIZED || minimized_) {
        minimized_ = wparam == SIZE_MINIMIZED;
        if (on_shown) on_shown(!minimized_);
      }
      if (on_resize && wparam != SIZE_MINIMIZED) on_resize(client_rect());
      return 0;
    case WM_DESTROY: {
      HWND gone = window_;
      {
        std::lock_guard guard(posted_lock_);
        // Nulling the handle under the lock stops other threads from queuing work; work still
        // queued is discarded.
        window_ = nullptr;
        posted_.clear();
      }
      SetWindowLongPtrW(gone, GWLP_USERDATA, 0);
      if (on_destroyed) on_destroyed();
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

void run_message_loop() {
  MSG message;
  // GetMessageW returns 0 for WM_QUIT and -1 on error; either ends the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

bool pump_messages_until(const std::function<bool()>& done) {
  MSG message;
  while (!done()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // WM_QUIT is removed from the queue by GetMessageW, so it is posted again with the same exit
      // code for the outer loop to end on.
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    if (got < 0) return false;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

}  // namespace quillmere
