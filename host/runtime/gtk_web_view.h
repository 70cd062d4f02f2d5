#pragma once
// The web view of the desktop window, made by the window carrier (gtk_window_carrier.cpp).

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "context/application_context.h"
#include "runtime/app.h"
#include "runtime/router.h"
#include "runtime/scheme_handlers.h"

namespace zelvano::runtime {

/// Chooses shared-memory rendering on a machine without a GPU; call before the first web view.
void prefer_shared_memory_rendering_without_gpu();

/// Set before the first web view, whose processes inherit it, unless the user chose otherwise;
/// the host's own allocator has read its setting already and keeps it.
void limit_web_process_malloc_arenas();

/// Makes the page's script engine collect once its heap has grown by a quarter; set, like the
/// arenas, before the first web view and unless the user chose otherwise.
void limit_web_process_heap_growth();

/// The page's web view on the window's schemes, with the start-up script unless disabled.
WebKitWebView* make_web_view(App& app, SchemeHost& schemes, const Router& router);

}  // namespace zelvano::runtime
