#pragma once
// A COM handler object around a function, for WebView2's one-method handler interfaces
// (Invoke(...)), without the Windows Runtime template library.
#include <windows.h>
#include <wrl/client.h>

#include <atomic>
#include <functional>
#include <utility>

namespace quillmere {

template <typename Interface, typename Method = decltype(&Interface::Invoke)>
class ComCallback;

template <typename Interface, typename... Args>
class ComCallback<Interface, HRESULT (Interface::*)(Args...)> final : public Interface {
 public:
  ComCallback(REFIID iid, std::function<HRESULT(Args...)> invoke) : iid_(iid), invoke_(std::move(invoke)) {}

  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return invoke_(args...); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iid_)) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  const IID iid_;
  std::function<HRESULT(Args...)> invoke_;
  std::atomic<ULONG> references_{1};
};

// The handler with one reference, owned by the returned pointer.
template <typename Interface, typename Function>
Microsoft::WRL::ComPtr<Interface> make_callback(REFIID iid, Function&& invoke) {
  Microsoft::WRL::ComPtr<Interface> handler;
  handler.Attach(new ComCallback<Interface>(iid, std::forward<Function>(invoke)));
  return handler;
}

}  // namespace quillmere
