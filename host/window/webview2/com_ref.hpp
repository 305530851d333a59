#pragma once
// One owned reference to a COM object. WRL's ComPtr is not used: in the mingw-w64 headers Debian
// ships, ComPtr::Attach adds a reference where Microsoft's takes one over, so every object handed
// to it stays alive for the life of the process.
#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>

#include <string_view>
#include <utility>

namespace quillmere {

template <typename T>
class ComRef {
 public:
  ComRef() = default;
  // Shares a reference the caller keeps: adds one.
  static ComRef share(T* borrowed) {
    ComRef ref;
    ref.object_ = borrowed;
    if (borrowed) borrowed->AddRef();
    return ref;
  }
  // Takes over a reference the caller owned (a new object, an out-parameter's result).
  static ComRef adopt(T* owned) {
    ComRef ref;
    ref.object_ = owned;
    return ref;
  }
  ComRef(const ComRef& other) : object_(other.object_) {
    if (object_) object_->AddRef();
  }
  ComRef(ComRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ComRef& operator=(ComRef other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~ComRef() { reset(); }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void reset() {
    if (T* held = std::exchange(object_, nullptr)) held->Release();
  }
  // For an out-parameter: lets go of the current object and receives the next one's reference.
  T** put() {
    reset();
    return &object_;
  }
  void** put_void() { return reinterpret_cast<void**>(put()); }
  // The same object through another interface, or nothing. The SDK's interfaces carry no
  // __uuidof under mingw-w64: ask by IID.
  template <typename U>
  ComRef<U> query(REFIID iid) const {
    ComRef<U> other;
    if (object_ && FAILED(object_->QueryInterface(iid, other.put_void()))) other.reset();
    return other;
  }

 private:
  T* object_ = nullptr;
};

// A stream over a copy of `bytes`, with one reference, for a web resource response.
inline ComRef<IStream> memory_stream(std::string_view bytes) {
  return ComRef<IStream>::adopt(
      SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())));
}

}  // namespace quillmere
