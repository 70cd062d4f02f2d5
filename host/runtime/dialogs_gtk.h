#pragma once
// File dialogs and message boxes of the desktop window, shown with GTK.

#include <gtk/gtk.h>

#include <memory>

#include "runtime/dialogs.h"
#include "runtime/gtk_thread.h"

namespace zelvano::runtime {

/// Dialogs over `parent`, shown on `gtk`'s thread. Create it on that thread; its methods may
/// then be called from any thread. Once the parent window is destroyed, every call fails with
/// DialogUnavailable.
std::unique_ptr<DialogProvider> make_gtk_dialogs(GtkWindow* parent, GtkThread& gtk);

}  // namespace zelvano::runtime
