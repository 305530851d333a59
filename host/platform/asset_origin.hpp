#pragma once
// The origin under which the window's asset host serves the stored front end. WebKitGTK serves
// a registered custom scheme; WebView2 maps a reserved plain-http host name.
namespace quillmere::platform {

#ifdef _WIN32
inline constexpr const char* kAssetHostOrigin = "http://quillmere.localhost";
#else
inline constexpr const char* kAssetHostOrigin = "quillmere://localhost";
#endif

}  // namespace quillmere::platform
