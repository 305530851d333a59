// The web view shell on Windows: a Win32 window holding one WebView2 controller.
#include <winsock2.h>  // before windows.h, as the HTTP client's headers need it
#include <windows.h>
#include <objbase.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <memory>
#include <mutex>

#include "WebView2.h"
#include "host/platform/asset_origin.hpp"
#include "host/platform/folders.hpp"
#include "host/platform/start_failure.hpp"
#include "host/platform/wide_text.hpp"
#include "host/window/web_view_rules.hpp"
#include "host/window/web_view_shell.hpp"
#include "host/window/webview2/bridge_script.hpp"
#include "host/window/webview2/com_callback.hpp"
#include "host/window/webview2/com_ref.hpp"
#include "host/window/webview2/webview2_loader.hpp"
#include "host/window/webview2/win32_window.hpp"

namespace quillmere {
namespace {

constexpr int kIconResource = 1;  // resources/windows/quillmere.rc
constexpr const char* kClosedWhileStarting = "The window was closed while it was starting.";

std::string origin() { return platform::kAssetHostOrigin; }

// Takes a string the web view allocated and frees it.
std::string take_text(wchar_t* text) {
  std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(text, &CoTaskMemFree);
  return text ? platform::utf8_from_wide(text) : std::string();
}

// What the window shows while the runtime starts, in the system's language where the shell has it.
std::wstring starting_text() {
  switch (PRIMARYLANGID(GetUserDefaultUILanguage())) {
    case LANG_GERMAN: return L"Wird gestartet\u2026";
    case LANG_FRENCH: return L"D\u00e9marrage\u2026";
    case LANG_JAPANESE: return L"\u8d77\u52d5\u3057\u3066\u3044\u307e\u3059\u2026";
    case LANG_KOREAN: return L"\uc2dc\uc791\ud558\ub294 \uc911\u2026";
    case LANG_CHINESE: return L"\u6b63\u5728\u542f\u52a8\u2026";
    default: return L"Starting\u2026";
  }
}

// The web view's profile: caches belong in the local application data folder, not the roaming one.
std::filesystem::path local_profile_folder(const std::filesystem::path& fallback) {
  PWSTR raw = nullptr;
  const HRESULT found = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &raw);
  std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(raw, &CoTaskMemFree);
  if (FAILED(found) || !raw) return fallback;
  return std::filesystem::path(raw) / platform::kApplicationIdentifier / "webview";
}

// The result of one of the web view's asynchronous creations, shared with its handler, which may
// run after the waiting caller gave up.
template <typename T>
struct Pending {
  bool done = false;
  HRESULT result = E_PENDING;
  ComRef<T> value;
};

// The previous instance's browser may still be shutting down over the same profile.
bool still_shutting_down(HRESULT result) {
  return result == HRESULT_FROM_WIN32(ERROR_INVALID_STATE) || result == HRESULT_FROM_WIN32(ERROR_BUSY);
}

// Dispatches the window thread's messages for `milliseconds`.
void pause_pumping(UINT milliseconds) {
  const ULONGLONG until = GetTickCount64() + milliseconds;
  const UINT_PTR timer = SetTimer(nullptr, 0, milliseconds, nullptr);
  pump_messages_until([&] { return GetTickCount64() >= until; });
  KillTimer(nullptr, timer);
}

// Runs one of the runtime's asynchronous creations to its end, dispatching the window's messages
// meanwhile (never inside a runtime handler); once more after a pause when the previous
// instance's browser is still shutting down.
template <typename T, typename Handler, typename Ask>
Result<ComRef<T>> create_async(REFIID handler_iid, Ask ask, const std::string& what) {
  for (int attempt = 0;; ++attempt) {
    auto pending = std::make_shared<Pending<T>>();
    auto handler = make_callback<Handler>(handler_iid, [pending](HRESULT result, T* value) {
      pending->done = true;
      pending->result = result;
      pending->value = ComRef<T>::share(value);
      return S_OK;
    });
    HRESULT result = ask(handler.get());
    if (SUCCEEDED(result)) {
      if (!pump_messages_until([&] { return pending->done; })) return fail(kClosedWhileStarting);
      result = pending->result;
      if (SUCCEEDED(result) && !pending->value) result = E_UNEXPECTED;
    }
    if (SUCCEEDED(result)) return pending->value;
    if (attempt == 0 && still_shutting_down(result)) {
      pause_pumping(1000);
      continue;
    }
    return fail(webview2_failure(what, result));
  }
}

class WebView2Shell final : public WebViewShell {
 public:
  WebView2Shell(ShellOptions options, ShellCallbacks callbacks, WebView2Loader loader)
      : options_(std::move(options)), callbacks_(std::move(callbacks)), loader_(loader) {}

  Status create_main_window(const WindowConfig& config) override;
  void emit_event(const std::string& event, const std::string& payload_json) override;
  void run() override { run_message_loop(); }
  platform::ChosenPath choose_path(platform::PathKind kind, const std::string& title) override {
    return platform::choose_path_with_system_dialog(kind, title, window_ ? window_->handle() : nullptr);
  }

 private:
  Status create_view();
  Status attach_view();
  void close_view();
  void recreate_view();
  void move_focus();
  HRESULT serve(ICoreWebView2WebResourceRequestedEventArgs* args);
  HRESULT receive(ICoreWebView2WebMessageReceivedEventArgs* args);
  HRESULT hear_download(ICoreWebView2DownloadStartingEventArgs* args);
  HRESULT open_new_window(ICoreWebView2NewWindowRequestedEventArgs* args);
  HRESULT navigation_starting(ICoreWebView2NavigationStartingEventArgs* args);
  HRESULT content_loading();
  HRESULT process_failed(ICoreWebView2ProcessFailedEventArgs* args);
  void flush_events();
  void post_json(const std::string& json);

  ShellOptions options_;
  ShellCallbacks callbacks_;
  WebView2Loader loader_;
  std::unique_ptr<Win32Window> window_;
  std::wstring start_page_;
  ComRef<ICoreWebView2Environment> environment_;
  ComRef<ICoreWebView2Controller> controller_;
  ComRef<ICoreWebView2> view_;

  // The top-level document, on the window's thread. An answer or event goes only to the
  // document it was meant for: call ids restart in every document.
  unsigned document_ = 0;
  bool loading_ = true;  // from NavigationStarting to ContentLoading: no document to answer
  bool closed_ = false;

  std::mutex events_lock_;
  EventQueue events_;
  bool view_ready_ = false;     // events are held until the view exists
  bool flush_posted_ = false;
};

Status WebView2Shell::create_main_window(const WindowConfig& config) {
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconResource));
  auto window = Win32Window::create(platform::wide_from_utf8(config.title),
                                    {config.width, config.height, config.min_width, config.min_height}, icon);
  if (!window) return fail(window.error());
  window_ = std::move(*window);
  start_page_ = platform::wide_from_utf8(origin() + "/" + config.start_page);
  // Closing the main window closes the web view first, then ends the event loop and the program.
  window_->on_close = [this] {
    close_view();
    DestroyWindow(window_->handle());
  };
  window_->on_destroyed = [] { PostQuitMessage(0); };
  window_->on_resize = [this](const RECT& area) {
    if (controller_) controller_->put_Bounds(area);
  };
  window_->on_activated = [this] { move_focus(); };
  window_->on_shown = [this](bool shown) {
    if (controller_) controller_->put_IsVisible(shown ? TRUE : FALSE);
  };
  window_->on_moved = [this] {
    if (controller_) controller_->NotifyParentWindowPositionChanged();
  };
  // The window shows at once; the runtime's first start can take seconds.
  window_->set_placeholder(starting_text());
  window_->show();
  if (auto created = create_view(); !created) {
    close_view();  // the program ends next: nothing of the runtime stays held
    return created;
  }

  std::lock_guard guard(events_lock_);
  view_ready_ = true;
  if (!events_.empty() && !flush_posted_) {
    flush_posted_ = true;
    window_->post([this] { flush_events(); });
  }
  return {};
}

// The environment, the controller in the window, and the shell page loading in it.
Status WebView2Shell::create_view() {
  const std::wstring profile = local_profile_folder(options_.profile_folder).wstring();
  auto environment = create_async<ICoreWebView2Environment, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      [&](ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
        return loader_.create_environment(nullptr, profile.c_str(), nullptr, handler);
      },
      "The Microsoft Edge WebView2 Runtime could not be started");
  if (!environment) return fail(environment.error());
  environment_ = *environment;
  auto controller = create_async<ICoreWebView2Controller, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
      [&](ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
        return environment_->CreateCoreWebView2Controller(window_->handle(), handler);
      },
      "The web view could not be created");
  if (!controller) return fail(controller.error());
  controller_ = *controller;
  if (FAILED(controller_->get_CoreWebView2(view_.put())) || !view_) return fail("The web view could not be created.");
  if (auto attached = attach_view(); !attached) return attached;

  controller_->put_Bounds(window_->client_rect());
  window_->set_placeholder(L"");
  if (HRESULT navigated = view_->Navigate(start_page_.c_str()); FAILED(navigated))
    return fail(webview2_failure("The shell page could not be opened", navigated));
  return {};
}

// The settings of a shipped program, the asset host, the bridge script and its message handler,
// the download hook and the other handlers: all in place before the first page loads.
Status WebView2Shell::attach_view() {
  ComRef<ICoreWebView2Settings> settings;
  if (SUCCEEDED(view_->get_Settings(settings.put())) && settings) {
    settings->put_AreDevToolsEnabled(FALSE);
    settings->put_AreDefaultContextMenusEnabled(FALSE);
    settings->put_IsStatusBarEnabled(FALSE);
    // F5, Ctrl+P, Ctrl+F, Ctrl+J, Alt+Left and the like; editing keys stay.
    if (auto settings3 = settings.query<ICoreWebView2Settings3>(IID_ICoreWebView2Settings3))
      settings3->put_AreBrowserAcceleratorKeysEnabled(FALSE);
  }
  if (auto controller4 = controller_.query<ICoreWebView2Controller4>(IID_ICoreWebView2Controller4))
    controller4->put_AllowExternalDrop(FALSE);

  // Every request to the asset host, over either scheme and from any source, is answered here:
  // "*.localhost" must never reach the network.
  auto view22 = view_.query<ICoreWebView2_22>(IID_ICoreWebView2_22);
  EventRegistrationToken token{};
  for (const std::string& scheme_origin : {origin(), "https" + origin().substr(origin().find(':'))}) {
    const std::wstring filter = platform::wide_from_utf8(scheme_origin + "/*");
    const HRESULT added = view22 ? view22->AddWebResourceRequestedFilterWithRequestSourceKinds(
                                       filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
                                       COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL)
                                 : view_->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    if (FAILED(added)) return fail("The web view's asset host could not be set up.");
  }
  if (FAILED(view_->add_WebResourceRequested(
          make_callback<ICoreWebView2WebResourceRequestedEventHandler>(
              IID_ICoreWebView2WebResourceRequestedEventHandler,
              [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) { return serve(args); })
              .get(),
          &token)))
    return fail("The web view's asset host could not be set up.");

  // The page script is registered before the first navigation starts; waiting for its answer
  // keeps a failure here from leaving a page without its bridge.
  auto added = std::make_shared<Pending<IUnknown>>();
  const std::wstring script = platform::wide_from_utf8(webview2_bridge_script(origin()));
  HRESULT asked = view_->AddScriptToExecuteOnDocumentCreated(
      script.c_str(), make_callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
                          IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                          [added](HRESULT result, LPCWSTR) {
                            added->done = true;
                            added->result = result;
                            return S_OK;
                          })
                          .get());
  if (FAILED(asked) || !pump_messages_until([&] { return added->done; }) || FAILED(added->result))
    return fail("The web view's command bridge could not be set up.");

  // Only the top document's messages arrive here; frames post to their own CoreWebView2Frame,
  // which nothing subscribes to.
  bool attached =
      SUCCEEDED(view_->add_WebMessageReceived(
          make_callback<ICoreWebView2WebMessageReceivedEventHandler>(
              IID_ICoreWebView2WebMessageReceivedEventHandler,
              [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) { return receive(args); })
              .get(),
          &token)) &&
      SUCCEEDED(view_->add_NavigationStarting(
          make_callback<ICoreWebView2NavigationStartingEventHandler>(
              IID_ICoreWebView2NavigationStartingEventHandler,
              [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) { return navigation_starting(args); })
              .get(),
          &token)) &&
      SUCCEEDED(view_->add_ContentLoading(
          make_callback<ICoreWebView2ContentLoadingEventHandler>(
              IID_ICoreWebView2ContentLoadingEventHandler,
              [this](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) { return content_loading(); })
              .get(),
          &token)) &&
      SUCCEEDED(view_->add_NavigationCompleted(
          make_callback<ICoreWebView2NavigationCompletedEventHandler>(
              IID_ICoreWebView2NavigationCompletedEventHandler,
              [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*) {
                move_focus();
                return S_OK;
              })
              .get(),
          &token)) &&
      SUCCEEDED(view_->add_NewWindowRequested(
          make_callback<ICoreWebView2NewWindowRequestedEventHandler>(
              IID_ICoreWebView2NewWindowRequestedEventHandler,
              [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) { return open_new_window(args); })
              .get(),
          &token)) &&
      SUCCEEDED(view_->add_ProcessFailed(
          make_callback<ICoreWebView2ProcessFailedEventHandler>(
              IID_ICoreWebView2ProcessFailedEventHandler,
              [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) { return process_failed(args); })
              .get(),
          &token));
  if (!attached) return fail("The web view's command bridge could not be set up.");

  auto view4 = view_.query<ICoreWebView2_4>(IID_ICoreWebView2_4);
  if (!view4 || FAILED(view4->add_DownloadStarting(
                    make_callback<ICoreWebView2DownloadStartingEventHandler>(
                        IID_ICoreWebView2DownloadStartingEventHandler,
                        [this](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) { return hear_download(args); })
                        .get(),
                    &token)))
    return fail(std::string("The installed Microsoft Edge WebView2 Runtime is too old for Quillmere. ") +
                "Update the Evergreen WebView2 Runtime from Microsoft and start Quillmere again.");
  return {};
}

// The runtime lets go of the profile and its processes only once the controller is closed.
void WebView2Shell::close_view() {
  if (controller_) controller_->Close();
  view_.reset();
  controller_.reset();
  environment_.reset();
  loading_ = true;
}

// After the browser process ended: a new environment and web view in the same window.
void WebView2Shell::recreate_view() {
  if (closed_) return;
  close_view();
  window_->set_placeholder(starting_text());
  if (auto created = create_view(); !created) {
    closed_ = true;
    const std::string message = "error while running Quillmere: " + created.error();
    platform::report_start_failure(message);
    show_start_failure_dialog(message);
    close_view();
    DestroyWindow(window_->handle());
  }
}

void WebView2Shell::move_focus() {
  if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

HRESULT WebView2Shell::serve(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComRef<ICoreWebView2WebResourceRequest> request;
  wchar_t* raw_uri = nullptr;
  std::optional<std::string> target;
  if (SUCCEEDED(args->get_Request(request.put())) && request && SUCCEEDED(request->get_Uri(&raw_uri)))
    target = asset_request_target(take_text(raw_uri), origin());
  Result<ServedAsset> served = target ? callbacks_.serve_asset(*target) : fail("not found");

  // Every filtered request gets an answer: without one the runtime would go to the network.
  ComRef<ICoreWebView2WebResourceResponse> response;
  if (served) {
    ComRef<IStream> body = memory_stream(served->body);
    const std::wstring headers = platform::wide_from_utf8("Content-Type: " + served->content_type);
    if (body) environment_->CreateWebResourceResponse(body.get(), 200, L"OK", headers.c_str(), response.put());
  } else if (served.error() == "not found") {
    environment_->CreateWebResourceResponse(nullptr, 404, L"Not Found", L"", response.put());
  }
  if (!response) environment_->CreateWebResourceResponse(nullptr, 500, L"Internal Server Error", L"", response.put());
  if (response) args->put_Response(response.get());
  return S_OK;
}

// Commands never run inside the runtime's handler (a chooser's modal loop there would stall
// every event): the call goes to the window's thread and the handler returns.
HRESULT WebView2Shell::receive(ICoreWebView2WebMessageReceivedEventArgs* args) {
  if (loading_) return S_OK;  // from a document on its way out
  wchar_t* raw_source = nullptr;
  if (FAILED(args->get_Source(&raw_source)) || !is_asset_origin_document(take_text(raw_source), origin())) return S_OK;
  wchar_t* raw_text = nullptr;
  if (FAILED(args->TryGetWebMessageAsString(&raw_text))) return S_OK;
  auto call = parse_bridge_call(take_text(raw_text));
  if (!call) return S_OK;  // nothing to answer: the page cannot match a call without an id
  window_->post([this, call = std::move(*call), document = document_] {
    Win32Window* window = window_.get();
    callbacks_.deliver_call(call.command, call.args,
                            [this, window, document, id_json = call.id_json](const Result<std::string>& answer) {
                              // Answers go back on the window's thread, whichever thread finished
                              // the command, and only to the document that asked.
                              window->post([this, document, text = bridge_answer_json(id_json, answer)] {
                                if (document == document_ && !loading_) post_json(text);
                              });
                            });
  });
  return S_OK;
}

HRESULT WebView2Shell::hear_download(ICoreWebView2DownloadStartingEventArgs* args) {
  ComRef<ICoreWebView2DownloadOperation> download;
  wchar_t* raw_uri = nullptr;
  if (FAILED(args->get_DownloadOperation(download.put())) || !download || FAILED(download->get_Uri(&raw_uri))) return S_OK;
  if (callbacks_.download_started(take_text(raw_uri)) == DownloadDecision::Cancel) args->put_Cancel(TRUE);
  return S_OK;
}

// No second web view ever opens: a package link goes through the download hook's decision,
// any other link to the system's browser.
HRESULT WebView2Shell::open_new_window(ICoreWebView2NewWindowRequestedEventArgs* args) {
  args->put_Handled(TRUE);
  wchar_t* raw_uri = nullptr;
  if (FAILED(args->get_Uri(&raw_uri))) return S_OK;
  window_->post([this, uri = take_text(raw_uri)] {
    if (callbacks_.download_started(uri) == DownloadDecision::Allow && callbacks_.open_link) callbacks_.open_link(uri);
  });
  return S_OK;
}

// The top-level document stays on the asset origin; each new document drops what was meant for
// the one before.
HRESULT WebView2Shell::navigation_starting(ICoreWebView2NavigationStartingEventArgs* args) {
  wchar_t* raw_uri = nullptr;
  if (FAILED(args->get_Uri(&raw_uri)) || !is_asset_origin_document(take_text(raw_uri), origin())) {
    args->put_Cancel(TRUE);
    return S_OK;
  }
  ++document_;
  loading_ = true;
  std::lock_guard guard(events_lock_);
  events_.clear();
  return S_OK;
}

HRESULT WebView2Shell::content_loading() {
  loading_ = false;
  std::lock_guard guard(events_lock_);
  if (view_ready_ && !events_.empty() && !flush_posted_) {
    flush_posted_ = true;
    window_->post([this] { flush_events(); });
  }
  return S_OK;
}

// A renderer that ended or hangs gets the page again; a browser process that ended gets a new
// web view. The recovery runs after the handler has returned.
HRESULT WebView2Shell::process_failed(ICoreWebView2ProcessFailedEventArgs* args) {
  COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
  if (FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
  if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
    window_->post([this] { recreate_view(); });
  } else if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED ||
             kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE) {
    window_->post([this] {
      if (view_) view_->Reload();
    });
  }
  return S_OK;
}

void WebView2Shell::emit_event(const std::string& event, const std::string& payload_json) {
  std::lock_guard guard(events_lock_);
  queue_event(events_, event, payload_json);
  if (!view_ready_ || flush_posted_) return;
  flush_posted_ = true;
  window_->post([this] { flush_events(); });
}

// One message carries every event queued since the last one, in order; while a document loads
// they wait for it.
void WebView2Shell::flush_events() {
  EventQueue batch;
  {
    std::lock_guard guard(events_lock_);
    flush_posted_ = false;
    if (loading_) return;
    batch.swap(events_);
  }
  if (!batch.empty()) post_json("{\"events\":" + event_batch_json(batch) + "}");
}

void WebView2Shell::post_json(const std::string& json) {
  if (view_) view_->PostWebMessageAsJson(platform::wide_from_utf8(json).c_str());
}

}  // namespace

Result<std::unique_ptr<WebViewShell>> start_web_view_shell(ShellOptions options, ShellCallbacks callbacks) {
  // WebView2 and the system's choosers need a single-threaded apartment on the window's thread.
  if (HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); FAILED(com))
    return fail(webview2_failure("The window system could not be started", com));
  auto loader = load_webview2();
  if (!loader) return fail(loader.error());
  return std::unique_ptr<WebViewShell>(
      std::make_unique<WebView2Shell>(std::move(options), std::move(callbacks), *loader));
}

}  // namespace quillmere
