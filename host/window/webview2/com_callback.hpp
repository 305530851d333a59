#pragma once
// A COM handler object around a function, for WebView2's one-method handler interfaces
// (Invoke(...)), without the Windows Runtime template library.
#include <windows.h>

#include <atomic>
#include <functional>
#include <utility>

#include "host/window/webview2/com_ref.hpp"

namespace quillmere {

template <typename Interface, typename Method = decltype(&Interface::Invoke)>
class ComCallback;

template <typename Interface, typename... Args>
class ComCallback<Interface, HRESULT (Interface::*)(Args...)> final : public Interface {
 public:
  ComCallback(REFIID iid, std::function<HRESULT(Args...)> invoke) : iid_(iid), invoke_(std::move(invoke)) {}

  // No C++ exception crosses into the runtime.
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    try {
      return invoke_(args...);
    } catch (...) {
      return E_UNEXPECTED;
    }
  }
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

// The handler with its one reference, owned by the returned pointer.
template <typename Interface, typename Function>
ComRef<Interface> make_callback(REFIID iid, Function&& invoke) {
  return ComRef<Interface>::adopt(new ComCallback<Interface>(iid, std::forward<Function>(invoke)));
}

}  // namespace quillmere
