/*
 * Deleters that let std::unique_ptr own GLib references and allocations. Each one releases with
 * the matching GLib call, and GObjectPtr fits any GObject type T.
 */
#pragma once
// Owners for GLib objects and allocations.
#include <glib-object.h>

#include <memory>

namespace quillmere {

struct GObjectUnref {
  // Drops one reference; the object itself goes away only when no other holder keeps a reference.
  void operator()(gpointer object) const { if (object) g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

struct GErrorFree {
  void operator()(GError* error) const { if (error) g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GUriUnref {
  void operator()(GUri* uri) const { if (uri) g_uri_unref(uri); }
};
using GUriPtr = std::unique_ptr<GUri, GUriUnref>;

}  // namespace quillmere
