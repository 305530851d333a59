// Reference counts of what the Windows window hands to the web view runtime: a handler made from
// a function, a response body, and ComRef's ownership rules (which WRL's ComPtr on mingw-w64
// breaks: its Attach adds a reference). Also: no C++ exception leaves a handler.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "host/window/webview2/com_callback.hpp"
#include "host/window/webview2/com_ref.hpp"

namespace quillmere {
namespace {

// A one-method handler interface of the runtime's shape.
struct IProbeHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(int value) = 0;
};
constexpr IID kProbeIid = {0x6c1f0a1e, 0x2b3d, 0x4e5f, {0x80, 0x91, 0xa2, 0xb3, 0xc4, 0xd5, 0xe6, 0xf7}};

template <typename T>
ULONG references_of(T* object) {
  object->AddRef();
  return object->Release();
}

TEST(Win32ComReferences, AHandlerHasOneReferenceAndIsFreedWithIt) {
  auto state = std::make_shared<int>(0);
  {
    auto handler = make_callback<IProbeHandler>(kProbeIid, [state](int value) {
      *state = value;
      return S_OK;
    });
    EXPECT_EQ(references_of(handler.get()), 1u);
    // The runtime holds it while the event is registered, then lets go.
    handler->AddRef();
    EXPECT_EQ(handler->Invoke(7), S_OK);
    EXPECT_EQ(handler->Release(), 1u);
    EXPECT_EQ(*state, 7);
    EXPECT_EQ(state.use_count(), 2);
  }
  EXPECT_EQ(state.use_count(), 1);  // the handler and its function are gone
}

TEST(Win32ComReferences, AnExceptionInAHandlerBecomesAnErrorCode) {
  auto handler = make_callback<IProbeHandler>(kProbeIid, [](int) -> HRESULT { throw std::runtime_error("no"); });
  EXPECT_EQ(handler->Invoke(1), E_UNEXPECTED);
}

TEST(Win32ComReferences, AResponseBodyIsHeldOnlyByWhoeverHoldsIt) {
  ComRef<IStream> body = memory_stream("<!doctype html>");
  ASSERT_TRUE(body);
  EXPECT_EQ(references_of(body.get()), 1u);
  // The runtime's response takes its own reference; once the program's is gone, it is the only one.
  IStream* held_by_response = body.get();
  held_by_response->AddRef();
  body.reset();
  EXPECT_EQ(held_by_response->Release(), 0u);
}

TEST(Win32ComReferences, ComRefSharesAdoptsAndQueries) {
  IStream* raw = SHCreateMemStream(nullptr, 0);
  ASSERT_NE(raw, nullptr);
  {
    auto shared = ComRef<IStream>::share(raw);  // the caller keeps its own
    EXPECT_EQ(references_of(raw), 2u);
    ComRef<IStream> copy = shared;
    EXPECT_EQ(references_of(raw), 3u);
    ComRef<IUnknown> unknown = copy.query<IUnknown>(IID_IUnknown);
    EXPECT_TRUE(unknown);
    EXPECT_EQ(references_of(raw), 4u);
    EXPECT_FALSE(copy.query<IProbeHandler>(kProbeIid));
  }
  EXPECT_EQ(references_of(raw), 1u);
  auto adopted = ComRef<IStream>::adopt(raw);  // takes the caller's
  EXPECT_EQ(references_of(raw), 1u);
  IStream** slot = adopted.put();  // an out-parameter lets the old object go
  EXPECT_EQ(*slot, nullptr);
}

}  // namespace
}  // namespace quillmere
