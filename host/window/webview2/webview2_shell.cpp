// The web view shell on Windows: a Win32 window holding one WebView2 controller.
#include <winsock2.h>  // before windows.h, as the HTTP client's headers need it
#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <memory>
#include <mutex>

#include "WebView2.h"
#include "host/platform/asset_origin.hpp"
#include "host/platform/wide_text.hpp"
#include "host/window/web_view_rules.hpp"
#include "host/window/web_view_shell.hpp"
#include "host/window/webview2/bridge_script.hpp"
#include "host/window/webview2/com_callback.hpp"
#include "host/window/webview2/webview2_loader.hpp"
#include "host/window/webview2/win32_window.hpp"

namespace quillmere {
namespace {

using Microsoft::WRL::ComPtr;

constexpr int kIconResource = 1;  // resources/windows/quillmere.rc

std::string origin() { return platform::kAssetHostOrigin; }

// Takes a string the web view allocated and frees it.
std::string take_text(wchar_t* text) {
  std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(text, &CoTaskMemFree);
  return text ? platform::utf8_from_wide(text) : std::string();
}

// The result of one of the web view's asynchronous creations, shared with its handler, which may
// run after the waiting caller gave up.
template <typename T>
struct Pending {
  bool done = false;
  HRESULT result = E_PENDING;
  ComPtr<T> value;
};

// The handler that fills `pending` when the web view answers.
template <typename Handler, typename T>
ComPtr<Handler> completion(REFIID iid, const std::shared_ptr<Pending<T>>& pending) {
  return make_callback<Handler>(iid, [pending](HRESULT result, T* value) {
    pending->done = true;
    pending->result = result;
    pending->value = value;
    return S_OK;
  });
}

class WebView2Shell final : public WebViewShell {
 public:
  WebView2Shell(ShellOptions options, ShellCallbacks callbacks, WebView2Loader loader)
      : options_(std::move(options)), callbacks_(std::move(callbacks)), loader_(loader) {}

  Status start();
  Status create_main_window(const WindowConfig& config) override;
  void emit_event(const std::string& event, const std::string& payload_json) override;
  void run() override { run_message_loop(); }
  platform::ChosenPath choose_path(platform::PathKind kind, const std::string& title) override {
    return platform::choose_path_with_system_dialog(kind, title, window_ ? window_->handle() : nullptr);
  }

 private:
  Status attach_view();
  HRESULT serve(ICoreWebView2WebResourceRequestedEventArgs* args);
  HRESULT receive(ICoreWebView2WebMessageReceivedEventArgs* args);
  HRESULT hear_download(ICoreWebView2DownloadStartingEventArgs* args);
  void flush_events();
  void post_json(const std::string& json);

  ShellOptions options_;
  ShellCallbacks callbacks_;
  WebView2Loader loader_;
  ComPtr<ICoreWebView2Environment> environment_;
  std::unique_ptr<Win32Window> window_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> view_;

  std::mutex events_lock_;
  EventQueue events_;
  bool view_ready_ = false;     // events are held until the view exists
  bool flush_posted_ = false;
};

Status WebView2Shell::start() {
  auto pending = std::make_shared<Pending<ICoreWebView2Environment>>();
  auto handler = completion<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, pending);
  const std::wstring profile = options_.profile_folder.wstring();
  const HRESULT started = loader_.create_environment(nullptr, profile.c_str(), nullptr, handler.Get());
  if (FAILED(started)) return fail(webview2_failure("The Microsoft Edge WebView2 Runtime could not be started", started));
  if (!pump_messages_until([&] { return pending->done; })) return fail("The window was closed while it was starting.");
  if (FAILED(pending->result) || !pending->value)
    return fail(webview2_failure("The Microsoft Edge WebView2 Runtime could not be started", pending->result));
  environment_ = pending->value;
  return {};
}

Status WebView2Shell::create_main_window(const WindowConfig& config) {
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconResource));
  auto window = Win32Window::create(platform::wide_from_utf8(config.title),
                                    {config.width, config.height, config.min_width, config.min_height}, icon);
  if (!window) return fail(window.error());
  window_ = std::move(*window);
  // Closing the main window ends the event loop, and with it the program.
  window_->on_destroyed = [] { PostQuitMessage(0); };

  auto pending = std::make_shared<Pending<ICoreWebView2Controller>>();
  auto handler = completion<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, pending);
  HRESULT asked = environment_->CreateCoreWebView2Controller(window_->handle(), handler.Get());
  if (SUCCEEDED(asked) && !pump_messages_until([&] { return pending->done; }))
    return fail("The window was closed while it was starting.");
  if (FAILED(asked) || FAILED(pending->result) || !pending->value)
    return fail(webview2_failure("The web view could not be created", FAILED(asked) ? asked : pending->result));
  controller_ = pending->value;
  if (FAILED(controller_->get_CoreWebView2(&view_)) || !view_) return fail("The web view could not be created.");
  if (auto attached = attach_view(); !attached) return attached;

  window_->on_resize = [this](const RECT& area) { controller_->put_Bounds(area); };
  controller_->put_Bounds(window_->client_rect());
  window_->show();
  const std::wstring start = platform::wide_from_utf8(origin() + "/" + config.start_page);
  if (HRESULT navigated = view_->Navigate(start.c_str()); FAILED(navigated))
    return fail(webview2_failure("The shell page could not be opened", navigated));

  std::lock_guard guard(events_lock_);
  view_ready_ = true;
  if (!events_.empty() && !flush_posted_) {
    flush_posted_ = true;
    window_->post([this] { flush_events(); });
  }
  return {};
}

// The asset host, the bridge script and its message handler, and the download hook: all in place
// before the first page loads.
Status WebView2Shell::attach_view() {
  EventRegistrationToken token{};
  const std::wstring filter = platform::wide_from_utf8(origin() + "/*");
  if (FAILED(view_->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL)) ||
      FAILED(view_->add_WebResourceRequested(
          make_callback<ICoreWebView2WebResourceRequestedEventHandler>(
              IID_ICoreWebView2WebResourceRequestedEventHandler,
              [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) { return serve(args); })
              .Get(),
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
                          .Get());
  if (FAILED(asked) || !pump_messages_until([&] { return added->done; }) || FAILED(added->result))
    return fail("The web view's command bridge could not be set up.");

  // Only the top document's messages arrive here; frames post to their own CoreWebView2Frame,
  // which nothing subscribes to.
  if (FAILED(view_->add_WebMessageReceived(
          make_callback<ICoreWebView2WebMessageReceivedEventHandler>(
              IID_ICoreWebView2WebMessageReceivedEventHandler,
              [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) { return receive(args); })
              .Get(),
          &token)))
    return fail("The web view's command bridge could not be set up.");

  ComPtr<ICoreWebView2_4> view4;
  // The SDK's interfaces carry no __uuidof under mingw-w64: ask by IID.
  if (FAILED(view_->QueryInterface(IID_ICoreWebView2_4, reinterpret_cast<void**>(view4.GetAddressOf()))) ||
      FAILED(view4->add_DownloadStarting(
          make_callback<ICoreWebView2DownloadStartingEventHandler>(
              IID_ICoreWebView2DownloadStartingEventHandler,
              [this](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) { return hear_download(args); })
              .Get(),
          &token)))
    return fail(std::string("The installed Microsoft Edge WebView2 Runtime is too old for Quillmere. ") +
                "Update the Evergreen WebView2 Runtime from Microsoft and start Quillmere again.");
  return {};
}

HRESULT WebView2Shell::serve(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  wchar_t* raw_uri = nullptr;
  if (FAILED(args->get_Request(&request)) || FAILED(request->get_Uri(&raw_uri))) return S_OK;
  const auto target = asset_request_target(take_text(raw_uri), origin());
  Result<ServedAsset> served = target ? callbacks_.serve_asset(*target) : fail("not found");

  ComPtr<IStream> body;
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (served) {
    body.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(served->body.data()),
                                  static_cast<UINT>(served->body.size())));
    const std::wstring headers = platform::wide_from_utf8("Content-Type: " + served->content_type);
    environment_->CreateWebResourceResponse(body.Get(), 200, L"OK", headers.c_str(), &response);
  } else {
    environment_->CreateWebResourceResponse(nullptr, 404, L"Not Found", L"", &response);
  }
  if (response) args->put_Response(response.Get());
  return S_OK;
}

HRESULT WebView2Shell::receive(ICoreWebView2WebMessageReceivedEventArgs* args) {
  wchar_t* raw_source = nullptr;
  if (FAILED(args->get_Source(&raw_source)) || !is_asset_origin_document(take_text(raw_source), origin())) return S_OK;
  wchar_t* raw_text = nullptr;
  if (FAILED(args->TryGetWebMessageAsString(&raw_text))) return S_OK;
  auto call = parse_bridge_call(take_text(raw_text));
  if (!call) return S_OK;  // nothing to answer: the page cannot match a call without an id
  Win32Window* window = window_.get();
  callbacks_.deliver_call(call->command, call->args,
                          [this, window, id_json = call->id_json](const Result<std::string>& answer) {
                            // Answers go back on the window's thread, whichever thread finished the command.
                            window->post([this, text = bridge_answer_json(id_json, answer)] { post_json(text); });
                          });
  return S_OK;
}

HRESULT WebView2Shell::hear_download(ICoreWebView2DownloadStartingEventArgs* args) {
  ComPtr<ICoreWebView2DownloadOperation> download;
  wchar_t* raw_uri = nullptr;
  if (FAILED(args->get_DownloadOperation(&download)) || FAILED(download->get_Uri(&raw_uri))) return S_OK;
  if (callbacks_.download_started(take_text(raw_uri)) == DownloadDecision::Cancel) args->put_Cancel(TRUE);
  return S_OK;
}

void WebView2Shell::emit_event(const std::string& event, const std::string& payload_json) {
  std::lock_guard guard(events_lock_);
  queue_event(events_, event, payload_json);
  if (!view_ready_ || flush_posted_) return;
  flush_posted_ = true;
  window_->post([this] { flush_events(); });
}

// One message carries every event queued since the last one, in order.
void WebView2Shell::flush_events() {
  EventQueue batch;
  {
    std::lock_guard guard(events_lock_);
    batch.swap(events_);
    flush_posted_ = false;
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
  auto shell = std::make_unique<WebView2Shell>(std::move(options), std::move(callbacks), *loader);
  if (auto started = shell->start(); !started) return fail(started.error());
  return std::unique_ptr<WebViewShell>(std::move(shell));
}

}  // namespace quillmere
